#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QWebEngineDownloadRequest;

namespace chenglan {

// One download in a small window of its own: the file's name, the bytes so far and in
// all, the speed and 取消 while it runs; at the end that it is done (with 打开所在文件夹)
// or why not. Closing the window while the download runs cancels it, as 取消 does. It
// keeps no program alive, and outlives the window whose page started the download.
class DownloadWindow : public QWidget {
  public:
    explicit DownloadWindow(const QString& path);

    // The engine hands a download over anew when it restarts it from the beginning
    // (after a dropped connection, up to five times); from then on only the new
    // request reports.
    void follow(QWebEngineDownloadRequest* download);
    bool running() const;
    void cancel();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void update();
    void showProgress(qint64 received, qint64 total);
    void showEnd();

    QString path_;
    QPointer<QWebEngineDownloadRequest> download_;
    QElapsedTimer clock_;
    QProgressBar* progress_;
    QLabel* bytes_;
    QLabel* speed_;
    QLabel* status_;
    QPushButton* cancel_;
    QPushButton* openFolder_;
    QPushButton* close_;
};

// "1.5 MB": a size as the window shows it.
QString sizeText(qint64 bytes);

// Why a download stopped, from QWebEngineDownloadRequest::interruptReason(), which may
// also hold Chromium's own codes that Qt's enumeration leaves out.
QString failureText(int interruptReason);

} // namespace chenglan
