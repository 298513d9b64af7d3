#ifndef INSTALLER_TESTS_HOST_FILES_H
#define INSTALLER_TESTS_HOST_FILES_H
// Files the installer's tests read back on the host side, whole or as lines.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace installer_test {

inline std::string HostFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

} // namespace installer_test

#endif
