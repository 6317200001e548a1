/*
 * Shows a chart of accounts as a tree that can be filtered by text. The constructor settles which
 * chart to read, builds the layout once, then fills the tree; later calls only replace the tree's
 * rows and the footer text. Typing goes through _rechercher, which shows the matches, or falls
 * back to refresh when the text is empty. Both paths create rows through the mutually recursive
 * ajouter and ajouter_noeud, and the chart is only read.
 */
#include "ui/widgets/parametres/plan_comptable_param_widget.h"

#include "comptabilite_pelvor/syscohada/chargeur.h"
#include "core/services/comptabilite_integration.h"
#include "core/utils/texte_saisi.h"
#include "ui/theme/icone.h"
#include "ui/widgets/boite_texte.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Hex colours spliced into the style sheets through arg; some also tint the button icons.
constexpr char PELVOR_BLUE[] = "#004a8d";
constexpr char PELVOR_ORANGE[] = "#ff9900";
constexpr char PELVOR_GREEN[] = "#70c9a0";
constexpr char PELVOR_GRAY[] = "#64748b";
constexpr char PELVOR_LIGHT[] = "#f1f5f9";
constexpr char PELVOR_WHITE[] = "#ffffff";
constexpr char PELVOR_BORDER[] = "#e2e8f0";

using comptabilite_pelvor::syscohada::NoeudPlan;

// Walks the tree depth first, parents before children, and goes on below a match. `cherche` must
// already be lower case, since only the node's texts are lowered here. The results point into
// `noeuds`, so that vector must outlive them unchanged.
void collecter(const std::vector<NoeudPlan>& noeuds, const QString& cherche, std::vector<const NoeudPlan*>& trouves)
{
    for (const NoeudPlan& n : noeuds) {
        if (n.code.toLower().contains(cherche) || n.libelle.toLower().contains(cherche))
            trouves.push_back(&n);
        collecter(n.enfants, cherche, trouves);
    }
}

// "1 431": the count with a blank between groups, as the header shows it.
QString nombre_groupe(qsizetype n)
{
    QString t = QString::number(n);
    // Works from the right so that an inserted blank never shifts a position still to come:
    // 1234567 has 7 digits, i = 4 gives "1234 567", i = 1 gives "1 234 567", then -2 stops. With
    // three digits i starts at 0 and nothing is inserted.
    for (qsizetype i = t.size() - 3; i > 0; i -= 3)
        t.insert(i, QLatin1Char(' '));
    return t;
}

} // namespace

PlanComptableParamWidget::PlanComptableParamWidget(const comptabilite_pelvor::syscohada::ChargeurPlanComptable* chargeur,
                                                   QWidget* parent)
    : BaseWidget(parent),
      m_chargeur(chargeur)
{
    if (!m_chargeur) {
        ComptabiliteIntegration* livres = ComptabiliteIntegration::instance();
        // Everything below dereferences the chart, so construction fails with an exception rather
        // than leaving a null pointer behind.
        if (!livres || !livres->chargeur())
            throw std::runtime_error("Le plan comptable n'est pas chargé");
        // Only a raw pointer is kept, as with a chart passed in: this widget never owns it, and
        // the chart must outlive the widget's use of it.
        m_chargeur = livres->chargeur().get();
    }
    // refresh writes to the tree and the footer label, so both must exist first.
    _setup_ui();
    refresh();
}

void PlanComptableParamWidget::_setup_ui()
{
    // The header's two counts are set from this value once; refresh rewrites only the footer's.
    const qsizetype nombre = m_chargeur->comptes.size();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(15);

    auto* entete = new QFrame(this);
    // The style rule targets this name because QLabel derives from QFrame: a plain QFrame selector
    // would also give the labels inside the gradient.
    entete->setObjectName(QStringLiteral("entetePlan"));
    entete->setFixedHeight(80);
    entete->setStyleSheet(QStringLiteral("QFrame#entetePlan { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                         "stop:0 %1, stop:1 %2); border-radius: 10px; }")
                              .arg(PELVOR_BLUE, PELVOR_ORANGE));
    auto* el = new QHBoxLayout(entete);
    el->setContentsMargins(20, 10, 20, 10);
    auto* icone = new QLabel(QStringLiteral("📋"), entete);
    icone->setStyleSheet(QStringLiteral("QWidget { font-size: 32px; background: transparent; }"));
    el->addWidget(icone);
    auto* titres = new QVBoxLayout();
    auto* titre = new QLabel(QStringLiteral("PLAN COMPTABLE SYSCOHADA"), entete);
    titre->setStyleSheet(QStringLiteral("QWidget { color: white; font-size: 16px; font-weight: bold; background: transparent; }"));
    auto* sous_titre = new QLabel(QStringLiteral("%1 comptes normalisés - OHADA").arg(nombre), entete);
    sous_titre->setStyleSheet(QStringLiteral("QWidget { color: rgba(255,255,255,0.8); font-size: 12px; background: transparent; }"));
    titres->addWidget(titre);
    titres->addWidget(sous_titre);
    el->addLayout(titres);
    el->addStretch();
    auto* badge = new QLabel(QStringLiteral("📊 %1 comptes").arg(nombre_groupe(nombre)), entete);
    badge->setObjectName(QStringLiteral("badgeComptes"));
    badge->setStyleSheet(QStringLiteral("QWidget { color: white; background: rgba(255,255,255,0.2); padding: 6px 15px; "
                                        "border-radius: 20px; font-size: 13px; }"));
    el->addWidget(badge);
    layout->addWidget(entete);

    auto* recherche = new QFrame(this);
    recherche->setObjectName(QStringLiteral("cartePlan"));
    recherche->setStyleSheet(QStringLiteral("QFrame#cartePlan { background: %1; border: 1px solid %2; border-radius: 10px; }")
                                 .arg(PELVOR_WHITE, PELVOR_BORDER));
    auto* rl = new QHBoxLayout(recherche);
    rl->setContentsMargins(15, 10, 15, 10);
    rl->setSpacing(10);
    auto* loupe = new QLabel(QStringLiteral("🔍"), recherche);
    loupe->setStyleSheet(QStringLiteral("QWidget { font-size: 18px; }"));
    rl->addWidget(loupe);
    search_input = new QLineEdit(recherche);
    search_input->setPlaceholderText(QStringLiteral("Rechercher un compte par code ou libellé..."));
    search_input->setMinimumHeight(38);
    search_input->setStyleSheet(QStringLiteral("QLineEdit { border: 2px solid %1; border-radius: 8px; padding: 8px 15px; "
                                               "font-size: 13px; } QLineEdit:focus { border: 2px solid %2; }")
                                    .arg(PELVOR_BORDER, PELVOR_BLUE));
    // textChanged fires on programmatic changes as well as typing, which _clear_search has to
    // reckon with.
    connect(search_input, &QLineEdit::textChanged, this, &PlanComptableParamWidget::_rechercher);
    rl->addWidget(search_input, 1);
    btn_clear = new QPushButton(recherche);
    btn_clear->setIcon(theme::icone(QStringLiteral("fa5s.times"), QString::fromLatin1(PELVOR_GRAY)));
    btn_clear->setFixedSize(38, 38);
    btn_clear->setCursor(Qt::PointingHandCursor);
    btn_clear->setToolTip(QStringLiteral("Effacer la recherche"));
    btn_clear->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 8px; } "
                                            "QPushButton:hover { background: %2; }")
                                 .arg(PELVOR_LIGHT, PELVOR_BORDER));
    connect(btn_clear, &QPushButton::clicked, this, &PlanComptableParamWidget::_clear_search);
    rl->addWidget(btn_clear);
    btn_refresh = new QPushButton(recherche);
    btn_refresh->setIcon(theme::icone(QStringLiteral("fa5s.sync-alt"), QString::fromLatin1(PELVOR_WHITE)));
    btn_refresh->setFixedSize(38, 38);
    btn_refresh->setCursor(Qt::PointingHandCursor);
    btn_refresh->setToolTip(QStringLiteral("Actualiser"));
    btn_refresh->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 8px; } "
                                              "QPushButton:hover { background: #003366; }")
                                   .arg(PELVOR_BLUE));
    connect(btn_refresh, &QPushButton::clicked, this, &PlanComptableParamWidget::refresh);
    rl->addWidget(btn_refresh);
    layout->addWidget(recherche);

    auto* carte_arbre = new QFrame(this);
    carte_arbre->setObjectName(QStringLiteral("cartePlanArbre"));
    carte_arbre->setStyleSheet(QStringLiteral("QFrame#cartePlanArbre { background: %1; border: 1px solid %2; "
                                              "border-radius: 10px; }")
                                   .arg(PELVOR_WHITE, PELVOR_BORDER));
    auto* al = new QVBoxLayout(carte_arbre);
    al->setContentsMargins(0, 0, 0, 0);
    tree = new QTreeWidget(carte_arbre);
    tree->setColumnCount(4);
    tree->setHeaderLabels({QStringLiteral("Code"), QStringLiteral("Libellé"), QStringLiteral("Nature"),
                           QStringLiteral("Classe")});
    tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tree->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    tree->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    tree->header()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    tree->header()->setStretchLastSection(true);
    tree->setAlternatingRowColors(true);
    // Spares the view from measuring each row, on condition that all rows are equally tall.
    tree->setUniformRowHeights(true);
    // arg replaces both occurrences of %2, the selected text and the header background. The
    // selection's 0, 74, 141 is the same blue written by hand (0x4a = 74, 0x8d = 141), so a change
    // to the constant has to be repeated there.
    tree->setStyleSheet(QStringLiteral("QTreeWidget { border: none; border-radius: 10px; font-size: 12px; "
                                       "alternate-background-color: %1; } QTreeWidget::item { padding: 6px; } "
                                       "QTreeWidget::item:selected { color: %2; background-color: rgba(0, 74, 141, 32); } "
                                       "QHeaderView::section { background: %2; color: white; padding: 10px; "
                                       "font-weight: bold; font-size: 11px; border: none; }")
                            .arg(PELVOR_LIGHT, PELVOR_BLUE));
    al->addWidget(tree);
    layout->addWidget(carte_arbre, 1);

    auto* pied = new QFrame(this);
    pied->setObjectName(QStringLiteral("piedPlan"));
    pied->setStyleSheet(QStringLiteral("QFrame#piedPlan { background: %1; border-radius: 10px; border: none; }").arg(PELVOR_LIGHT));
    auto* pl = new QHBoxLayout(pied);
    pl->setContentsMargins(15, 10, 15, 10);
    // This text is replaced by the constructor's refresh before the page is shown.
    result_label = new QLabel(QStringLiteral("📊 Affichage de tous les comptes"), pied);
    result_label->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 11px; }").arg(PELVOR_GRAY));
    pl->addWidget(result_label);
    pl->addStretch();
    auto* exporter = new QPushButton(QStringLiteral("📎 Exporter"), pied);
    exporter->setFixedSize(110, 32);
    exporter->setCursor(Qt::PointingHandCursor);
    exporter->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 6px; "
                                           "font-size: 12px; } QPushButton:hover { background: #5aa884; }")
                                .arg(PELVOR_GREEN));
    connect(exporter, &QPushButton::clicked, this, &PlanComptableParamWidget::_exporter);
    pl->addWidget(exporter);
    layout->addWidget(pied);
}

// Adds one node and its whole subtree; a null `parent` makes it a top-level row.
void PlanComptableParamWidget::ajouter_noeud(QTreeWidgetItem* parent, const NoeudPlan& noeud)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    // The class column comes from the account, not the node, hence the lookup by code; a node
    // whose code has no account gets an empty cell.
    const auto compte = m_chargeur->get_compte(noeud.code);
    item->setText(0, noeud.code);
    item->setText(1, noeud.libelle);
    item->setText(2, noeud.nature);
    item->setText(3, compte ? compte->classe() : QString());
    // Bold follows the node's own level in the chart, not its place in the view, so a deeper
    // account found by a search stays in normal weight at top level. The loop covers the tree's
    // four columns.
    if (noeud.niveau == 1) {
        QFont gras = item->font(0);
        gras.setBold(true);
        for (int c = 0; c < 4; ++c)
            item->setFont(c, gras);
    }
    ajouter(item, noeud.enfants);
}

// An empty vector adds nothing, which ends the recursion at the leaves.
void PlanComptableParamWidget::ajouter(QTreeWidgetItem* parent, const std::vector<NoeudPlan>& noeuds)
{
    for (const NoeudPlan& n : noeuds)
        ajouter_noeud(parent, n);
}

void PlanComptableParamWidget::refresh()
{
    // Painting is suspended while rows are removed and rebuilt, and must be switched back on
    // afterwards or the tree would stay frozen.
    tree->setUpdatesEnabled(false);
    tree->clear();
    ajouter(nullptr, m_chargeur->get_arborescence());
    // Depth counts from 0, so top-level rows and their children are opened and three levels are
    // visible.
    tree->expandToDepth(1);
    tree->setUpdatesEnabled(true);
    result_label->setText(QStringLiteral("📊 %1 comptes SYSCOHADA").arg(m_chargeur->comptes.size()));
}

void PlanComptableParamWidget::_rechercher(const QString& texte)
{
    // Lowered to meet collecter's precondition.
    const QString cherche = lire_texte(texte).toLower();
    if (cherche.isEmpty()) {
        refresh();
        return;
    }
    // Kept in a local because `trouves` points into it; it has to live until the rows are built.
    const std::vector<NoeudPlan> arbre = m_chargeur->get_arborescence();
    std::vector<const NoeudPlan*> trouves;
    collecter(arbre, cherche, trouves);
    tree->setUpdatesEnabled(false);
    tree->clear();
    // Each match becomes a top-level row with its full subtree. If a node 41 and its child 411
    // both match, 411 appears under 41 and again as its own row.
    for (const NoeudPlan* n : trouves)
        ajouter_noeud(nullptr, *n);
    tree->expandAll();
    tree->setUpdatesEnabled(true);
    // Counts matching nodes, not visible rows: a child shown only because its parent matched is
    // left out.
    result_label->setText(QStringLiteral("🔍 %1 résultat(s) trouvé(s)").arg(trouves.size()));
}

void PlanComptableParamWidget::_clear_search()
{
    // Clearing a filled field emits textChanged and so already runs _rechercher; an empty field
    // emits nothing, and then the explicit refresh is what rebuilds the tree.
    search_input->clear();
    refresh();
}

void PlanComptableParamWidget::_exporter()
{
    boite::information(this, QStringLiteral("Export"), QStringLiteral("📎 Export Excel/PDF - Fonctionnalité à venir"));
}
