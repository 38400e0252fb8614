// search ENGINE TERMS [PROXY-HOST PROXY-PORT]: prints the first result of each host.

#include <velmora/Velmora.h>

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
    // argc counts the program name, so 3 means no proxy and 5 means both a host and a port. A host
    // without a port makes 4 and is refused.
    if (argc != 3 && argc != 5) {
        std::cerr << "usage: search ENGINE TERMS [PROXY-HOST PROXY-PORT]\n";
        return 2;
    }

    Velmora::Search search;
    search.put_SearchEngine(argv[1]);
    search.put_OneResultPerDomain(true);
    search.AddAvoidSubstring("/sponsored/");
    if (argc == 5) {
        search.put_ProxyDomain(argv[3]);
        search.put_ProxyPort(std::atoi(argv[4]));
    }

    const auto urls = search.DoSearch(argv[2], 20);
    // The result is tested before it is dereferenced; no result and an empty list both exit with
    // 1.
    if (!urls || urls->empty()) {
        std::cerr << "No results from " << search.get_SearchEngine() << ".\n";
        return 1;
    }
    for (const std::string& url : *urls)
        std::cout << url << '\n';
}
