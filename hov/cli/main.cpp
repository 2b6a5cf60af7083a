// orvanel-host: loads a plug-in, reads its command table and runs statements
// given with -e, from a script file, or line by line from standard input.
#include <dlfcn.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "hov_host.h"
#include "interpreter.h"

namespace {

int usage() {
    std::cerr << "usage: orvanel-host --plugin PATH [--list] [-e STATEMENTS]... [SCRIPT]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string plugin;
    std::vector<std::string> snippets;
    std::string script;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--plugin" && i + 1 < argc) {
            plugin = argv[++i];
        } else if (a == "-e" && i + 1 < argc) {
            snippets.push_back(argv[++i]);
        } else if (a == "--list") {
            list = true;
        } else if (!a.empty() && a[0] != '-' && script.empty()) {
            script = a;
        } else {
            return usage();
        }
    }
    if (plugin.empty()) return usage();

    void* lib = dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) {
        std::cerr << "orvanel-host: cannot load " << plugin << ": " << dlerror() << "\n";
        return 1;
    }
    auto init = reinterpret_cast<hvPluginInitFunc>(dlsym(lib, "hvPluginInit"));
    auto functions = reinterpret_cast<hvPluginFunctionsFunc>(dlsym(lib, "hvPluginFunctions"));
    if (init == nullptr || functions == nullptr) {
        std::cerr << "orvanel-host: " << plugin << " is not a plug-in\n";
        return 1;
    }
    if (init() != 0) {
        std::cerr << "orvanel-host: the plug-in failed to initialise\n";
        return 1;
    }
    std::map<std::string, hvEntryFunc> table;
    for (const hvCommandRecord* r = functions(); r->entry != nullptr; ++r) {
        if (list) std::cout << r->name << '\t' << (r->help != nullptr ? r->help : "") << '\n';
        table.emplace(r->name, r->entry);
    }

    int status = 0;
    {
        hovcli::Interpreter interp(std::move(table));
        if (!snippets.empty() || !script.empty()) {
            for (const std::string& s : snippets) {
                if (!interp.run(s, std::cout, std::cerr)) {
                    status = 1;
                    break;
                }
            }
            if (status == 0 && !script.empty()) {
                std::ifstream in(script);
                if (!in) {
                    std::cerr << "orvanel-host: cannot read " << script << "\n";
                    status = 1;
                } else {
                    std::stringstream buf;
                    buf << in.rdbuf();
                    if (!interp.run(buf.str(), std::cout, std::cerr)) status = 1;
                }
            }
        } else if (!list) {
            bool interactive = isatty(STDIN_FILENO) != 0;
            std::string line;
            for (;;) {
                if (interactive) std::cout << ">> " << std::flush;
                if (!std::getline(std::cin, line)) break;
                if (!interp.run(line, std::cout, std::cerr) && !interactive) {
                    status = 1;
                    break;
                }
            }
            if (interactive) std::cout << "\n";
        }
        std::cout.flush();
    }  // every value is freed before the plug-in that owns their payload code goes away
    dlclose(lib);
    return status;
}
