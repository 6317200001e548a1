#include "ui/widgets/comptabilite/grand_livre_widget.h"

#include "core/db/erreurs_db.h"
#include "core/db/models/formats.h"
#include "core/services/logger_service.h"
#include "ui/theme/colors.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/comptabilite/modele_lignes.h"
#include "ui/widgets/inputs/date_input.h"

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

const QString kContexte = QStringLiteral("ui.widgets.comptabilite.grand_livre_widget");

// The ledger's palette, named as its styles use it; the values are the theme's.
const QString BLUE = QLatin1String(theme::PELVOR_BLUE);
const QString ORANGE = QLatin1String(theme::PELVOR_ORANGE);
const QString GREEN = QLatin1String(theme::PELVOR_GREEN);
const QString RED = QLatin1String(theme::PELVOR_RED);
const QString DARK = QLatin1String(theme::TEXT_PRIMARY);
const QString GRAY = QLatin1String(theme::TEXT_SECONDARY);
const QString LIGHT = QLatin1String(theme::BG_ALTERNATE);
const QString WHITE = QLatin1String(theme::SURFACE_WHITE);
const QString BORDER = QLatin1String(theme::BORDER_LIGHT);

const QString MESSAGE_CHOISIR = QStringLiteral("🔍 Veuillez sélectionner un compte");
const QString SEPARATEUR = QString(18, QChar(0x2500));

struct Classe {
    const char* entete;
    const char* icone;
};

// Class (first character of the code) to its list header and badge icon.
const Classe* classe_de(const QString& classe)
{
    static const QHash<QString, Classe> classes = {
        {QStringLiteral("1"), {"🏛️ CAPITAUX PROPRES", "🏛️"}}, {QStringLiteral("2"), {"🏭 IMMOBILISATIONS", "🏭"}},
        {QStringLiteral("3"), {"📦 STOCKS", "📦"}},           {QStringLiteral("4"), {"🤝 TIERS", "🤝"}},
        {QStringLiteral("5"), {"💰 TRÉSORERIE", "💰"}},       {QStringLiteral("6"), {"📉 CHARGES", "📉"}},
        {QStringLiteral("7"), {"📈 PRODUITS", "📈"}},         {QStringLiteral("8"), {"📋 COMPTES SPÉCIAUX", "📋"}},
    };
    auto it = classes.constFind(classe);
    return it == classes.constEnd() ? nullptr : &it.value();
}

QString texte_fcfa(qint64 montant)
{
    return grouped_comma(double(montant)) + QStringLiteral(" FCFA");
}

QColor couleur_journal(const QString& journal)
{
    if (journal == QLatin1String("AC"))
        return QColor(Qt::darkBlue);
    if (journal == QLatin1String("VT"))
        return QColor(Qt::darkGreen);
    if (journal == QLatin1String("OD"))
        return QColor(Qt::darkYellow);
    return {};
}

QLabel* etiquette(const QString& texte, const QString& style)
{
    auto* label = new QLabel(texte);
    label->setStyleSheet(style);
    return label;
}

} // namespace

GrandLivreWidget::GrandLivreWidget(QWidget* parent)
    : BaseWidget(parent), service(comptabilite::ComptabiliteService::get_instance())
{
    _setup_ui();
    _charger_comptes();
    // A year back; on 29 February the day before, which every year has.
    const QDate aujourd_hui = QDate::currentDate();
    date_debut->set_date(aujourd_hui.addYears(-1));
    date_fin->set_date(aujourd_hui);
}

void GrandLivreWidget::_setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->setSpacing(15);

    auto* title_card = new QFrame;
    title_card->setFixedHeight(60);
    title_card->setStyleSheet(QStringLiteral(".QFrame { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                             "stop:0 %1, stop:1 %2); border-radius: 12px; }")
                                  .arg(BLUE, ORANGE));
    auto* title_layout = new QHBoxLayout(title_card);
    title_layout->setContentsMargins(20, 0, 20, 0);
    title_layout->addWidget(etiquette(QStringLiteral("📚"), QStringLiteral("font-size: 28px; background: transparent;")));
    title_label = etiquette(QStringLiteral("GRAND LIVRE"),
                            QStringLiteral("color: white; font-size: 20px; font-weight: bold; "
                                           "background: transparent; letter-spacing: 1px;"));
    title_layout->addWidget(title_label);
    title_layout->addStretch();
    compte_info_label = etiquette(QStringLiteral("Aucun compte sélectionné"),
                                  QStringLiteral("color: %1; font-size: 13px; background-color: "
                                                 "rgba(255,255,255,0.2); padding: 6px 15px; border-radius: 20px;")
                                      .arg(WHITE));
    title_layout->addWidget(compte_info_label);
    layout->addWidget(title_card);

    auto* select_card = new QFrame;
    select_card->setStyleSheet(
        QStringLiteral(".QFrame { background-color: %1; border: 1px solid %2; border-radius: 12px; }").arg(WHITE, BORDER));
    auto* select_layout = new QVBoxLayout(select_card);
    select_layout->setContentsMargins(20, 15, 20, 15);
    select_layout->setSpacing(12);
    const QString style_legende =
        QStringLiteral("color: %1; font-size: 12px; font-weight: bold; letter-spacing: 1px;").arg(BLUE);
    auto* compte_line = new QHBoxLayout;
    compte_line->addWidget(etiquette(QStringLiteral("🏦 COMPTE"), style_legende));
    compte_line->addStretch();
    select_layout->addLayout(compte_line);

    combo_compte = new QComboBox;
    combo_compte->setMinimumHeight(45);
    combo_compte->setEditable(true);
    combo_compte->setInsertPolicy(QComboBox::NoInsert);
    combo_compte->setStyleSheet(QStringLiteral("QComboBox { border: 2px solid %1; border-radius: 10px; padding: 8px 15px; "
                                               "font-size: 13px; background-color: %2; }\n"
                                               "QComboBox:hover { border: 2px solid %3; }\n"
                                               "QComboBox:focus { border: 2px solid %4; }\n"
                                               "QComboBox::drop-down { border: none; width: 30px; }\n"
                                               "QComboBox QAbstractItemView { selection-background-color: %3; "
                                               "selection-color: white; outline: none; }")
                                    .arg(BORDER, WHITE, BLUE, ORANGE));
    connect(combo_compte, &QComboBox::currentIndexChanged, this, &GrandLivreWidget::_on_compte_change);
    select_layout->addWidget(combo_compte);

    auto* period_line = new QHBoxLayout;
    period_line->setSpacing(15);
    period_line->addWidget(etiquette(QStringLiteral("📅 PÉRIODE"), style_legende));
    period_line->addStretch();
    select_layout->addLayout(period_line);

    auto* date_line = new QHBoxLayout;
    date_line->setSpacing(10);
    date_debut = new DateInput;
    date_debut->setMinimumHeight(40);
    connect(date_debut, &DateInput::dateChanged, this, [this] { refresh(); });
    date_line->addWidget(date_debut);
    date_line->addWidget(
        etiquette(QStringLiteral("→"), QStringLiteral("color: %1; font-size: 16px; font-weight: bold;").arg(GRAY)));
    date_fin = new DateInput;
    date_fin->setMinimumHeight(40);
    connect(date_fin, &DateInput::dateChanged, this, [this] { refresh(); });
    date_line->addWidget(date_fin);
    date_line->addStretch();
    btn_refresh = new RefreshIconButton(nullptr, 24, QStringLiteral("Rafraîchir (F5)"));
    btn_refresh->setMinimumSize(40, 40);
    connect(btn_refresh, &QPushButton::clicked, this, [this] { _refresh_with_animation(); });
    date_line->addWidget(btn_refresh);
    btn_export = new ExportIconButton(nullptr, 24, QStringLiteral("Exporter (Ctrl+E)"));
    btn_export->setMinimumSize(40, 40);
    connect(btn_export, &QPushButton::clicked, this, [this] { _exporter(); });
    date_line->addWidget(btn_export);
    select_layout->addLayout(date_line);
    layout->addWidget(select_card);

    auto* table_card = new QFrame;
    table_card->setStyleSheet(
        QStringLiteral(".QFrame { background-color: %1; border: 1px solid %2; border-radius: 12px; }").arg(WHITE, BORDER));
    auto* table_layout = new QVBoxLayout(table_card);
    table_layout->setContentsMargins(0, 0, 0, 0);
    modele = new ModeleLignes({QStringLiteral("📅 DATE"), QStringLiteral("📓 JOURNAL"), QStringLiteral("📄 PIÈCE"),
                               QStringLiteral("📝 LIBELLÉ"), QStringLiteral("💳 DÉBIT"), QStringLiteral("💰 CRÉDIT")},
                              this);
    table = new QTableView;
    table->setModel(modele);
    // The selected row is a light wash of the brand blue (its colour with the
    // alpha 0x20), so the row's own colours stay readable.
    table->setStyleSheet(QStringLiteral("QTableView { border: none; border-radius: 10px; font-size: 12px; "
                                        "alternate-background-color: %1; gridline-color: %2; }\n"
                                        "QTableView::item { padding: 12px 8px; }\n"
                                        "QTableView::item:selected { background-color: %3; color: %4; }\n"
                                        "QHeaderView::section { background-color: %5; color: white; padding: 12px; "
                                        "font-weight: bold; font-size: 11px; letter-spacing: 0.5px; border: none; }")
                             .arg(LIGHT, BORDER, theme::teinte(BLUE, QStringLiteral("20")), DARK, BLUE));
    QHeaderView* entete = table->horizontalHeader();
    entete->setStretchLastSection(true);
    for (int c : {0, 1, 2, 4, 5})
        entete->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    entete->setSectionResizeMode(3, QHeaderView::Stretch);
    table->setAlternatingRowColors(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_layout->addWidget(table);
    layout->addWidget(table_card, 1);

    auto* synth_card = new QFrame;
    synth_card->setStyleSheet(QStringLiteral(".QFrame { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                             "stop:0 %1, stop:1 %2); border-radius: 12px; }")
                                  .arg(DARK, GRAY));
    auto* synth_layout = new QHBoxLayout(synth_card);
    synth_layout->setContentsMargins(20, 15, 20, 15);
    synth_layout->setSpacing(20);
    auto boite = [](const QString& style, int marge, const QString& icone, QLabel* legende, QLabel* montant) {
        auto* box = new QFrame;
        box->setStyleSheet(style);
        auto* box_layout = new QHBoxLayout(box);
        box_layout->setContentsMargins(marge, 10, marge, 10);
        box_layout->addWidget(etiquette(icone, QStringLiteral("font-size: 22px; background: transparent;")));
        auto* textes = new QVBoxLayout;
        textes->addWidget(legende);
        textes->addWidget(montant);
        box_layout->addLayout(textes);
        return box;
    };
    const QString style_montant = QStringLiteral("color: %1; font-size: 16px; font-weight: bold;").arg(WHITE);
    total_debit_label = etiquette(QStringLiteral("0 FCFA"), style_montant);
    total_credit_label = etiquette(QStringLiteral("0 FCFA"), style_montant);
    solde_label = etiquette(QStringLiteral("0 FCFA"), QStringLiteral("color: white; font-size: 16px; font-weight: bold;"));
    const QString style_legende_boite = QStringLiteral("color: %1; font-size: 10px; font-weight: bold; letter-spacing: 1px;");
    synth_layout->addWidget(boite(QStringLiteral(".QFrame { background-color: rgba(220,53,69,0.15); border-radius: 10px; }"), 15,
                                  QStringLiteral("📉"),
                                  etiquette(QStringLiteral("TOTAL DÉBITS"), style_legende_boite.arg(RED)),
                                  total_debit_label));
    synth_layout->addWidget(boite(QStringLiteral(".QFrame { background-color: rgba(16,185,129,0.15); border-radius: 10px; }"), 15,
                                  QStringLiteral("📈"),
                                  etiquette(QStringLiteral("TOTAL CRÉDITS"), style_legende_boite.arg(GREEN)),
                                  total_credit_label));
    synth_layout->addStretch();
    synth_layout->addWidget(boite(QStringLiteral(".QFrame { background-color: %1; border-radius: 10px; }").arg(ORANGE), 20,
                                  QStringLiteral("⚖️"),
                                  etiquette(QStringLiteral("SOLDE"), style_legende_boite.arg(QStringLiteral("white"))),
                                  solde_label));
    layout->addWidget(synth_card);
}

void GrandLivreWidget::_charger_comptes()
{
    combo_compte->blockSignals(true);
    combo_compte->clear();
    combo_compte->addItem(QStringLiteral("🏦 -- Sélectionner un compte --"));
    std::vector<comptabilite_pelvor::modeles::CompteRef> comptes(service->chargeur->comptes.begin(),
                                                                service->chargeur->comptes.end());
    // By code as text, character by character: "10" < "101" < "11" < "2".
    std::stable_sort(comptes.begin(), comptes.end(), [](const auto& a, const auto& b) { return a->code < b->code; });
    QString derniere_classe;
    for (const auto& compte : comptes) {
        const QString classe = compte->code.isEmpty() ? QStringLiteral("0") : compte->code.left(1);
        const Classe* entete = classe_de(classe);
        if (entete && classe != derniere_classe) {
            if (!derniere_classe.isEmpty())
                combo_compte->addItem(SEPARATEUR, QVariantMap{{QStringLiteral("type"), ITEM_SEPARATEUR}});
            combo_compte->addItem(QString::fromUtf8(entete->entete), QVariantMap{{QStringLiteral("type"), ITEM_ENTETE}});
            derniere_classe = classe;
        }
        combo_compte->addItem(QStringLiteral("   ") + compte->code + QStringLiteral(" - ") + compte->libelle,
                              QVariantMap{{QStringLiteral("type"), ITEM_COMPTE},
                                          {QStringLiteral("code"), compte->code},
                                          {QStringLiteral("libelle"), compte->libelle},
                                          {QStringLiteral("nature"), compte->nature},
                                          {QStringLiteral("classe"), classe}});
    }
    combo_compte->blockSignals(false);
    // The placeholder is current: the tab opens on the prompt.
    combo_compte->setCurrentIndex(0);
    _on_compte_change(0);
    get_logger(kContexte)->info("✅ {} comptes chargés dans la liste déroulante", comptes.size());
}

void GrandLivreWidget::_on_compte_change(int index)
{
    if (index <= 0) {
        current_compte.reset();
        current_compte_libelle.reset();
        compte_info_label->setText(QStringLiteral("Aucun compte sélectionné"));
        title_label->setText(QStringLiteral("GRAND LIVRE"));
        _show_empty_message(MESSAGE_CHOISIR);
        return;
    }
    const QVariantMap donnees = combo_compte->itemData(index).toMap();
    // A header or a separator keeps the account on screen.
    if (donnees.value(QStringLiteral("type")).toString() != ITEM_COMPTE)
        return;
    const QString code = donnees.value(QStringLiteral("code")).toString();
    const QString libelle = donnees.value(QStringLiteral("libelle")).toString();
    current_compte = code;
    current_compte_libelle = libelle;
    current_nature = donnees.value(QStringLiteral("nature"), QStringLiteral("ACTIF")).toString();
    const Classe* classe = classe_de(donnees.value(QStringLiteral("classe")).toString());
    const QString icone = QString::fromUtf8(classe ? classe->icone : "📚");
    compte_info_label->setText(icone + QLatin1Char(' ') + code + QStringLiteral(" - ") + libelle.left(40)
                               + QStringLiteral("..."));
    title_label->setText(QStringLiteral("GRAND LIVRE • ") + code);
    refresh();
}

void GrandLivreWidget::_show_empty_message(const QString& message)
{
    m_message = message;
    m_mouvements.clear();
    modele->remplacer(1, [this](int ligne, int colonne, int role) { return cellule(ligne, colonne, role); });
    table->clearSpans();
    table->setSpan(0, 0, 1, 6);
    for (QLabel* label : {total_debit_label, total_credit_label, solde_label})
        label->setText(QStringLiteral("0 FCFA"));
}

void GrandLivreWidget::_exporter()
{
    if (!current_compte || current_compte->isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Attention"), QStringLiteral("Aucun compte sélectionné"));
        return;
    }
    QMessageBox::information(this, QStringLiteral("Export"), QStringLiteral("📎 Export Excel/PDF - Fonctionnalité à venir"));
}

void GrandLivreWidget::_refresh_with_animation()
{
    btn_refresh->setEnabled(false);
    refresh();
    QTimer::singleShot(500, btn_refresh, [b = btn_refresh] { b->setEnabled(true); });
}

QFont GrandLivreWidget::_bold_font() const
{
    QFont police = table->font();
    police.setBold(true);
    return police;
}

void GrandLivreWidget::refresh()
{
    if (!current_compte || current_compte->isEmpty()) {
        _show_empty_message(MESSAGE_CHOISIR);
        return;
    }
    std::vector<comptabilite::MouvementCompteResume> mouvements;
    try {
        mouvements = service->get_grand_livre_mouvements(*current_compte, date_debut->get_date(), date_fin->get_date());
    } catch (const std::exception& e) {
        // The previous figures stay on screen; the box says why.
        show_error(traduire_erreur_db(e, QStringLiteral("le grand livre n'a pas été actualisé"), kContexte));
        return;
    }
    if (mouvements.empty()) {
        _show_empty_message(QStringLiteral("📭 Aucun mouvement pour le compte ") + *current_compte);
        return;
    }
    const bool sens_debiteur = current_nature == QLatin1String("ACTIF") || current_nature == QLatin1String("CHARGE");
    m_message.clear();
    m_mouvements = std::move(mouvements);
    m_total_debit = 0;
    m_total_credit = 0;
    for (const auto& m : m_mouvements) {
        m_total_debit += m.debit;
        m_total_credit += m.credit;
    }
    // The balance in the account's own direction; its side decides the text.
    m_solde = sens_debiteur ? m_total_debit - m_total_credit : m_total_credit - m_total_debit;
    m_au_debit = m_solde == 0 ? sens_debiteur : (m_total_debit > m_total_credit);
    const int n = int(m_mouvements.size());
    modele->remplacer(n + 2, [this](int ligne, int colonne, int role) { return cellule(ligne, colonne, role); });
    table->clearSpans();
    table->setSpan(n + 1, 0, 1, 2);

    total_debit_label->setText(texte_fcfa(m_total_debit));
    total_credit_label->setText(texte_fcfa(m_total_credit));
    solde_label->setText(grouped_comma(double(qAbs(m_solde)))
                         + (m_au_debit ? QStringLiteral(" FCFA (Débiteur)") : QStringLiteral(" FCFA (Créditeur)")));
    table->resizeColumnsToContents();
    table->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
}

QVariant GrandLivreWidget::cellule(int ligne, int colonne, int role) const
{
    const Qt::Alignment droite = Qt::AlignRight | Qt::AlignVCenter;
    if (!m_message.isEmpty()) {
        if (ligne != 0 || colonne != 0)
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return m_message;
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        case Qt::ForegroundRole:
            return QColor(GRAY);
        case Qt::FontRole: {
            QFont police = table->font();
            police.setPointSize(12);
            return police;
        }
        default:
            return {};
        }
    }
    const int n = int(m_mouvements.size());
    if (ligne < n) {
        const comptabilite::MouvementCompteResume& m = m_mouvements[size_t(ligne)];
        switch (role) {
        case Qt::DisplayRole:
            switch (colonne) {
            case 0:
                return m.date;
            case 1:
                return m.journal;
            case 2:
                return m.piece.value_or(QString());
            case 3:
                return m.libelle;
            case 4:
                return grouped_comma(double(m.debit));
            case 5:
                return grouped_comma(double(m.credit));
            default:
                return {};
            }
        case Qt::TextAlignmentRole:
            return colonne <= 2 ? QVariant(int(Qt::AlignCenter)) : colonne >= 4 ? QVariant(int(droite)) : QVariant();
        case Qt::ForegroundRole: {
            if (colonne == 1) {
                const QColor c = couleur_journal(m.journal);
                return c.isValid() ? QVariant(c) : QVariant();
            }
            if (colonne == 4)
                return QColor(Qt::darkRed);
            if (colonne == 5)
                return QColor(Qt::darkGreen);
            return {};
        }
        default:
            return {};
        }
    }
    const bool totaux = ligne == n;
    switch (role) {
    case Qt::DisplayRole:
        if (colonne == 2)
            return totaux ? QStringLiteral("TOTAL") : m_au_debit ? QStringLiteral("SOLDE DÉBITEUR") : QStringLiteral("SOLDE CRÉDITEUR");
        if (colonne == 4)
            return grouped_comma(double(totaux ? m_total_debit : qAbs(m_solde)));
        if (colonne == 5 && totaux)
            return grouped_comma(double(m_total_credit));
        return QString();
    case Qt::BackgroundRole:
        // The balance row: a translucent wash of orange (its colour with the alpha 0x20).
        return totaux ? QColor(LIGHT) : theme::to_qcolor(ORANGE + QStringLiteral("20"));
    case Qt::TextAlignmentRole:
        return colonne == 2 ? QVariant(int(Qt::AlignCenter)) : colonne >= 4 ? QVariant(int(droite)) : QVariant();
    case Qt::FontRole:
        return (colonne == 2 || colonne == 4 || (totaux && colonne == 5)) ? QVariant(_bold_font()) : QVariant();
    case Qt::ForegroundRole:
        if (!totaux)
            return (colonne == 2 || colonne == 4) ? QVariant(QColor(ORANGE)) : QVariant();
        return colonne == 4 ? QVariant(QColor(Qt::darkRed)) : colonne == 5 ? QVariant(QColor(Qt::darkGreen)) : QVariant();
    default:
        return {};
    }
}
