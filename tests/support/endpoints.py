"""The build's host table and the tests' expected searches, for the Python drivers.

hosts(path) reads a host table (search/endpoint_hosts.def or a build's own);
Expected(hosts) composes what each search button, topic and site sends, from
expected_searches.def, the same table the C++ tests read."""
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_HOSTS = os.path.join(HERE, os.pardir, os.pardir, "search", "endpoint_hosts.def")


def hosts(path=DEFAULT_HOSTS):
    with open(path, encoding="utf-8") as f:
        return dict(re.findall(r'^ENDPOINT_HOST\((\w+),\s*"([^"]*)"\)', f.read(), re.M))


def _searches():
    with open(os.path.join(HERE, "expected_searches.def"), encoding="utf-8") as f:
        rows = re.findall(r'^EXPECTED_SEARCH\("([^"]+)",\s*(\w+),\s*(\w+),\s*"([^"]*)"\)', f.read(), re.M)
    return {button: (source, host, pattern) for button, source, host, pattern in rows}


class Expected:
    def __init__(self, host_table):
        self.hosts = host_table
        self.searches = _searches()

    def search(self, button, keyword):
        """The address a button sends; keyword as it travels on the wire."""
        _, host, pattern = self.searches[button]
        value = self.hosts[host]
        return f"http://{value}" + pattern.replace("{host}", value).replace("{kw}", keyword)

    def live_search(self, keyword):
        return self.search("百度", keyword)

    def topic_search(self, topic):
        return f"http://{self.hosts['BaiduWebSearch']}/s?wd={topic}"

    def start_page(self):
        # The engine asks for the root of a bare host.
        return f"http://{self.hosts['BaiduVideoSearch']}/"
