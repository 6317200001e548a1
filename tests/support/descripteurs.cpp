/*
 * Lists the open descriptors and derives from them a soft limit that leaves a chosen number free.
 */
#include "support/descripteurs.h"

#include <QByteArray>

#include <algorithm>

#include <dirent.h>

namespace test_support {

std::vector<int> descripteurs()
{
    std::vector<int> ouverts;
    DIR* dossier = ::opendir("/proc/self/fd");
    if (!dossier)
        return ouverts;
    while (const dirent* e = ::readdir(dossier)) {
        bool ok = false;
        const int fd = QByteArray(e->d_name).toInt(&ok);
        // The entries "." and ".." are not numbers and fall out through ok.
        if (ok && fd != ::dirfd(dossier))
            ouverts.push_back(fd);
    }
    ::closedir(dossier);
    return ouverts;
}

int descripteurs_ouverts()
{
    return int(descripteurs().size());
}

rlim_t limite_laissant(int libres)
{
    const std::vector<int> ouverts = descripteurs();
    int fd = 0;
    // Finds the free number that comes after libres others. With 0, 1, 2 and 5 open and libres at
    // 2, it passes over 3 and 4 and returns 6: below that limit only 3 and 4 can still be opened.
    for (int trouves = 0;; ++fd)
        if (std::find(ouverts.begin(), ouverts.end(), fd) == ouverts.end() && trouves++ == libres)
            return rlim_t(fd);
}

LimiteDeDescripteurs::LimiteDeDescripteurs(int libres)
{
    ::getrlimit(RLIMIT_NOFILE, &m_avant);
    struct rlimit limite = m_avant;
    limite.rlim_cur = limite_laissant(libres);
    ::setrlimit(RLIMIT_NOFILE, &limite);
}

LimiteDeDescripteurs::~LimiteDeDescripteurs()
{
    ::setrlimit(RLIMIT_NOFILE, &m_avant);
}

} // namespace test_support
