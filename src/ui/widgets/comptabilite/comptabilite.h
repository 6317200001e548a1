#pragma once
// Widgets pour le module comptabilité: the accounting window's pages and
// dialogs, reachable from this one header (the window itself is included
// on its own). Including it creates nothing; the accounting facade comes
// into being with the first page.
#include "ui/widgets/comptabilite/balance_widget.h"
#include "ui/widgets/comptabilite/bilan_widget.h"
#include "ui/widgets/comptabilite/compte_resultat_widget.h"
#include "ui/widgets/comptabilite/ecriture_dialog.h"
#include "ui/widgets/comptabilite/ecriture_widget.h"
#include "ui/widgets/comptabilite/exercice_dialog.h"
#include "ui/widgets/comptabilite/export_dialog.h"
#include "ui/widgets/comptabilite/grand_livre_widget.h"
#include "ui/widgets/comptabilite/journal_widget.h"
#include "ui/widgets/comptabilite/plan_comptable_widget.h"
