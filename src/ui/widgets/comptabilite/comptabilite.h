#pragma once
// Widgets pour le module comptabilité: the accounting window's tabs and
// dialogs, reachable from this one header. Including it creates nothing;
// the accounting facade comes into being with the first tab.
#include "ui/widgets/comptabilite/ecriture_dialog.h"
#include "ui/widgets/comptabilite/ecriture_widget.h"
#include "ui/widgets/comptabilite/grand_livre_widget.h"
#include "ui/widgets/comptabilite/journal_widget.h"
