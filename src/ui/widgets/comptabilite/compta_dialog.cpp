#include "ui/widgets/comptabilite/compta_dialog.h"

#include "core/db/erreurs_db.h"
#include "core/services/comptabilite_integration.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/widgets/comptabilite/balance_widget.h"
#include "ui/widgets/comptabilite/bilan_widget.h"
#include "ui/widgets/comptabilite/compte_resultat_widget.h"
#include "ui/widgets/comptabilite/ecriture_widget.h"
#include "ui/widgets/comptabilite/grand_livre_widget.h"
#include "ui/widgets/comptabilite/journal_widget.h"
#include "ui/widgets/dashboard/dashboard_widget.h"
#include "ui/widgets/glisseur_fenetre.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString kContexte = QStringLiteral("ui.widgets.comptabilite.compta_dialog");

QString couleur(const char* c)
{
    return QLatin1String(c);
}


} // namespace

ComptaDialog::ComptaDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("💰 Comptabilité - PelvorPOS 360"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    setMinimumSize(1100, 750);
    setModal(true);
    _setup_ui();
    _setup_animations();
}

void ComptaDialog::_setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _setup_header(layout);

    auto* corps = new QFrame;
    corps->setStyleSheet(QStringLiteral(".QFrame { background-color: %1; border-bottom-left-radius: 10px; "
                                        "border-bottom-right-radius: 10px; }")
                             .arg(couleur(theme::BG_PRIMARY)));
    m_corps = new QVBoxLayout(corps);
    m_corps->setContentsMargins(0, 0, 0, 0);
    m_corps->setSpacing(0);
    layout->addWidget(corps);

    ComptabiliteIntegration* livres = ComptabiliteIntegration::instance();
    if (livres && !livres->est_charge()) {
        // The pages read the books when they are built: wait for them
        // without blocking the window.
        chargement_label = new QLabel(ComptabiliteIntegration::MESSAGE_CHARGEMENT);
        chargement_label->setAlignment(Qt::AlignCenter);
        chargement_label->setStyleSheet(
            QStringLiteral("color: %1; font-size: 16px;").arg(couleur(theme::TEXT_SECONDARY)));
        m_corps->addWidget(chargement_label);
        connect(livres, &ComptabiliteIntegration::chargement_termine, this, [this] {
            if (tabs)
                return;
            delete chargement_label;
            chargement_label = nullptr;
            try {
                _setup_tabs();
            } catch (const std::exception& e) {
                auto* echec = new QLabel(traduire_erreur_db(e, QStringLiteral("la comptabilité n'a pas pu être ouverte"),
                                                            kContexte));
                echec->setAlignment(Qt::AlignCenter);
                echec->setWordWrap(true);
                m_corps->addWidget(echec);
            }
        });
        return;
    }
    _setup_tabs();
}

void ComptaDialog::_setup_header(QVBoxLayout* layout)
{
    auto* header = new QFrame;
    header->setObjectName(QStringLiteral("compta_header"));
    header->setFixedHeight(70);
    header->setStyleSheet(QStringLiteral(".QFrame { background-color: %1; border-top-left-radius: 10px; "
                                         "border-top-right-radius: 10px; }")
                              .arg(couleur(theme::PELVOR_BLUE)));
    glisseur = new GlisseurFenetre(this, {header, this});
    auto* header_layout = new QHBoxLayout(header);
    header_layout->setContentsMargins(20, 0, 20, 0);
    auto* icone_label = new QLabel;
    icone_label->setPixmap(theme::icone(QStringLiteral("fa5s.chart-line"), QStringLiteral("white")).pixmap(32, 32));
    glisseur->ajouter(icone_label);
    header_layout->addWidget(icone_label);
    auto* titre = new QLabel(QStringLiteral("COMPTABILITÉ"));
    titre->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: 600; letter-spacing: 1px;"));
    glisseur->ajouter(titre);
    header_layout->addWidget(titre);
    header_layout->addStretch();

    auto bouton = [header_layout](const char* nom) {
        auto* b = new QPushButton;
        b->setIcon(theme::icone(QLatin1String(nom), QStringLiteral("white")));
        b->setFixedSize(36, 36);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("QPushButton { background-color: rgba(255, 255, 255, 0.1); border: none; "
                                        "border-radius: 8px; }\n"
                                        "QPushButton:hover { background-color: rgba(255, 255, 255, 0.2); }"));
        header_layout->addWidget(b);
        return b;
    };
    btn_refresh = bouton("fa5s.sync-alt");
    connect(btn_refresh, &QPushButton::clicked, this, [this] { refresh_all(); });
    btn_minimize = bouton("fa5s.window-minimize");
    connect(btn_minimize, &QPushButton::clicked, this, &QWidget::showMinimized);
    btn_close = bouton("fa5s.times");
    connect(btn_close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(header);
}

void ComptaDialog::_setup_tabs()
{
    auto* onglets = new QTabWidget;
    onglets->setStyleSheet(
        QStringLiteral("QTabWidget::pane { border: none; background-color: %1; border-bottom-left-radius: 10px; "
                       "border-bottom-right-radius: 10px; }\n"
                       "QTabBar::tab { background-color: %2; color: %3; padding: 10px 20px; margin-right: 2px; "
                       "border-top-left-radius: 8px; border-top-right-radius: 8px; font-weight: 500; "
                       "font-size: 13px; border: 1px solid %4; border-bottom: none; }\n"
                       "QTabBar::tab:selected { background-color: %5; color: white; border: 1px solid %5; "
                       "border-bottom: none; }\n"
                       "QTabBar::tab:hover:!selected { background-color: %1; color: %5; }")
            .arg(couleur(theme::BG_PRIMARY), couleur(theme::SURFACE_WHITE), couleur(theme::TEXT_SECONDARY),
                 couleur(theme::BORDER_LIGHT), couleur(theme::PELVOR_BLUE)));
    // Built in tab order; a page that cannot be built leaves no half window.
    std::unique_ptr<QTabWidget> garde(onglets);
    auto* tableau_de_bord = new DashboardWidget;
    onglets->addTab(tableau_de_bord, QStringLiteral("📊 Tableau de Bord"));
    auto* ecritures = new EcritureWidget;
    onglets->addTab(ecritures, QStringLiteral("📝 Écritures"));
    auto* journal = new JournalWidget;
    onglets->addTab(journal, QStringLiteral("📔 Journal"));
    auto* grand_livre = new GrandLivreWidget;
    onglets->addTab(grand_livre, QStringLiteral("📚 Grand Livre"));
    auto* balance = new BalanceWidget;
    onglets->addTab(balance, QStringLiteral("⚖️ Balance"));
    auto* bilan = new BilanWidget;
    onglets->addTab(bilan, QStringLiteral("📊 Bilan"));
    auto* compte_resultat = new CompteResultatWidget;
    onglets->addTab(compte_resultat, QStringLiteral("📈 Compte de Résultat"));

    dashboard_widget = tableau_de_bord;
    ecriture_widget = ecritures;
    journal_widget = journal;
    grand_livre_widget = grand_livre;
    balance_widget = balance;
    bilan_widget = bilan;
    compte_resultat_widget = compte_resultat;
    m_corps->addWidget(garde.release());
    tabs = onglets;
}

void ComptaDialog::_setup_animations()
{
    anim = new QPropertyAnimation(this, "windowOpacity", this);
    anim->setDuration(400);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    anim->start();
}

void ComptaDialog::set_current_tab(int index)
{
    if (tabs)
        tabs->setCurrentIndex(index);
}

bool ComptaDialog::refresh_all()
{
    if (!tabs)
        return false;
    // The dashboard marks what it could not read on its own cards.
    if (auto* tableau = qobject_cast<DashboardWidget*>(dashboard_widget))
        tableau->load_data();
    const bool reussi = compta_ui::actualiser_pages(this, {balance_widget, bilan_widget, compte_resultat_widget,
                                                           journal_widget, grand_livre_widget, ecriture_widget});
    if (reussi)
        _show_refresh_notification();
    return reussi;
}

namespace compta_ui {

bool actualiser_pages(QWidget* parent, const QList<BaseWidget*>& pages)
{
    bool echec = false;
    // Each page says why it failed (its box "Erreur") and keeps what it
    // showed; the others are reloaded all the same.
    for (BaseWidget* page : pages) {
        const QMetaObject::Connection c =
            QObject::connect(page, &BaseWidget::error_occurred, parent, [&echec] { echec = true; });
        try {
            page->refresh();
        } catch (const std::exception& e) {
            echec = true;
            QMessageBox::critical(parent, QStringLiteral("Erreur"),
                                  traduire_erreur_db(e, QStringLiteral("la page n'a pas été actualisée"), kContexte));
        }
        QObject::disconnect(c);
    }
    return !echec;
}

} // namespace compta_ui

void ComptaDialog::_show_refresh_notification()
{
    auto* label = new QLabel(QStringLiteral("✓ Données mises à jour"), this);
    label->setStyleSheet(QStringLiteral("background-color: %1; color: white; padding: 8px 16px; border-radius: 20px; "
                                        "font-size: 12px; font-weight: 500;")
                             .arg(couleur(theme::PELVOR_GREEN)));
    label->adjustSize();
    label->move(width() - label->width() - 20, 80);
    label->show();
    label->raise();
    refresh_label = label;
    QTimer::singleShot(2000, label, &QObject::deleteLater);
}
