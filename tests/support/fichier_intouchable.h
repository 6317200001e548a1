#pragma once
// A file or a folder that root cannot write either (the tests run as root):
// immutable, else under a read-only bind mount of its own; made writable
// again at the end. An immutable folder takes no new file. Its reason when
// neither can be made here.
#include <QString>

namespace test_support {

class FichierIntouchable {
public:
    explicit FichierIntouchable(const QString& chemin);
    ~FichierIntouchable();
    FichierIntouchable(const FichierIntouchable&) = delete;
    FichierIntouchable& operator=(const FichierIntouchable&) = delete;
    QString raison() const { return m_raison; }

private:
    QString m_chemin;
    bool m_immuable = false;
    bool m_monte = false;
    QString m_raison;
};

} // namespace test_support
