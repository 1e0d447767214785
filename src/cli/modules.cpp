/*
 * Finds parts installed along with the program from the executable's own location: a library to
 * load into this process, or a program to run in its place. Both searches take the executable's
 * directory first, then a directory relative to it. Failure is told on standard error and left to
 * the caller to handle.
 */
#include "modules.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <limits.h>
#include <string>
#include <unistd.h>
#include <vector>

#ifndef VELUTRA_MODULE_RELDIR
#define VELUTRA_MODULE_RELDIR "../lib/velutra"
#endif

namespace {

std::string executableDir()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return std::string(".");
    // readlink() writes no terminator; the byte held back from its size leaves room for this one.
    path[n] = '\0';
    std::string dir(path);
    const auto slash = dir.rfind('/');
    return slash == std::string::npos ? std::string(".") : dir.substr(0, slash);
}

} // namespace

void *Velutra::moduleEntry(const char *module, const char *symbol)
{
    const std::string dir = executableDir();
    const std::string candidates[] = {
        dir + "/" + module,
        dir + "/" VELUTRA_MODULE_RELDIR "/" + module,
    };
    std::string errors;
    for (const std::string &candidate : candidates) {
        void *handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // Kept until every candidate has failed, so a library found at the second place leaves
            // no message about the first.
            errors += dlerror();
            errors += '\n';
            continue;
        }
        // The module stays loaded until the process ends: Qt keeps pointers into it.
        void *entry = dlsym(handle, symbol);
        // A library that loads but lacks the symbol ends the search with null; the next candidate
        // is not tried.
        if (!entry)
            std::fprintf(stderr, "velutra: %s has no entry %s\n", candidate.c_str(), symbol);
        return entry;
    }
    std::fprintf(stderr, "velutra: cannot load %s:\n%s", module, errors.c_str());
    return nullptr;
}

void Velutra::execSibling(const char *program, const QStringList &arguments)
{
    std::vector<QByteArray> bytes;
    for (const QString &argument : arguments)
        bytes.push_back(QFile::encodeName(argument));
    // These pointers lead into bytes, which must stay alive and unchanged until execv().
    std::vector<char *> argv;
    for (QByteArray &argument : bytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const std::string dir = executableDir();
    const std::string candidates[] = {
        dir + "/" + program,
        dir + "/" VELUTRA_MODULE_RELDIR "/" + program,
    };
    // A successful execv() discards this process's stdio buffers, so pending output must go out
    // first.
    std::fflush(stdout);
    for (const std::string &candidate : candidates) {
        if (access(candidate.c_str(), X_OK) == 0)
            execv(candidate.c_str(), argv.data());
    }
    std::fprintf(stderr, "velutra: cannot run %s: %s\n", program, std::strerror(errno));
}
