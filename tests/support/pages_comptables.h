#pragma once
// The accounting pages read on workers: a test waits for the read it
// started (or the page's first read when shown) before looking at it.
#include "ui/widgets/comptabilite/page_comptable.h"

#include <QTest>

namespace test_support {

// Whether the page's newest read has ended (shown or failed) within `ms`.
inline bool lue(const PageComptable& page, int ms = 10000)
{
    return QTest::qWaitFor([&] { return !page.en_chargement(); }, ms);
}

// Reads the page again with its filters as they stand, and waits.
inline bool relire(PageComptable& page, int ms = 10000)
{
    page.refresh();
    return lue(page, ms);
}

} // namespace test_support
