#pragma once

#include <QObject>
#include <QTimer>

class QWebEnginePage;

namespace chenglan {

class ProgramNavigation;

// The program's navigations end with their page shown even when the page they leave
// has hung its renderer. A navigation to the same site waits for that renderer to
// take the new page, for ever if it hangs; so while a navigation the program started
// is open, the renderer is asked to answer a trivial script, and one that stays silent
// for a second is ended. The navigation then goes on in a new renderer, or is started
// again if it died with the old one.
//
// A slow server is never mistaken for a hung page: the page being left answers while
// the server takes its time. A page that hangs after its own commit is left alone:
// ending it would only load the same hang again.
class HungPageGuard : public QObject {
  public:
    HungPageGuard(QWebEnginePage& page, ProgramNavigation& navigation);

    // Called after each navigation the program starts. Writes in quick succession
    // (live search) leave the question in flight and its deadline as they are, or
    // the deadline would be put off for as long as someone types.
    void watch();

    // How long a renderer may take to answer while a navigation waits for it (a well
    // one answers within 70 ms even on a loaded machine; ending one wrongly costs a
    // new renderer), and the pause between answered questions.
    static constexpr int AnswerDeadlineMs = 1000;
    static constexpr int PauseMs = 250;

  private:
    void ask();
    void askRenderer();
    void answered(quint64 question);
    void deadlinePassed();
    void rendererGone();

    QWebEnginePage& page_;
    ProgramNavigation& navigation_;
    quint64 asked_ = 0;
    quint64 question_ = 0;   // the question in flight, or 0
    bool watching_ = false;  // the navigation was open when last looked at
    bool ended_ = false;     // a renderer was ended for this navigation already
    bool restarted_ = false; // and the navigation started again
    QTimer pause_;
    QTimer deadline_;
};

} // namespace chenglan
