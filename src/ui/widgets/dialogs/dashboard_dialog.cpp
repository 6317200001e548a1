#include "ui/widgets/dialogs/dashboard_dialog.h"

#include "ui/widgets/boite_texte.h"
#include "ui/widgets/buttons/taille_bouton.h"

#include "core/utils/stock_texte.h"

#include "ui/widgets/glisseur_fenetre.h"

#include "core/db/erreurs_db.h"
#include "core/db/models/formats.h"
#include "core/db/session.h"
#include "core/platform/console.h"
#include "core/services/ventes_tableau_bord.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/widgets/apres_les_tours.h"
#include "ui/widgets/ventes/journal_vente.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCursor>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QEasingCurve>
#include <QFrame>
#include <QFutureWatcher>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QStyleOption>
#include <QTableWidget>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>
#include <type_traits>
#include <utility>

using namespace theme;

namespace {

using platform::console;

QString montant(double valeur)
{
    return grouped_comma(valeur) + QStringLiteral(" FCFA");
}

QString texte_erreur(const std::exception_ptr& e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return QString::fromUtf8(ex.what());
    } catch (...) {
        return QStringLiteral("erreur inconnue");
    }
}

// "0" for an empty sum, else the plain floating text ("12500.0").
QString trace(const tableau_bord::Somme& s)
{
    return s.vide ? QStringLiteral("0") : float_text(s.valeur);
}

const QString& texte_chargement()
{
    static const QString t = QStringLiteral("Chargement…");
    return t;
}

// What a worker hands back: the values read, or the French sentence of the
// failure (the driver's words went to the log).
template <class T>
struct Lecture {
    T valeur{};
    std::optional<QString> erreur;
};

// Runs `lire(Session&)` in a read-only unit of work on a worker thread (its
// own connection), and hands the result to `arrivee` on the GUI thread unless
// `contexte` is gone by then.
template <class F, class A>
void lire_en_fond(QObject* contexte, F lire, A arrivee)
{
    using T = std::decay_t<decltype(lire(std::declval<Session&>()))>;
    auto* suivi = new QFutureWatcher<Lecture<T>>(contexte);
    QObject::connect(suivi, &QFutureWatcherBase::finished, contexte, [suivi, arrivee] {
        arrivee(suivi->result());
        suivi->deleteLater();
    });
    suivi->setFuture(QtConcurrent::run([lire]() {
        Lecture<T> l;
        try {
            l.valeur = session_scope([&](Session& s) { return lire(s); }, Verrou::Lecture);
        } catch (const std::exception& e) {
            l.erreur = traduire_erreur_db(e, QStringLiteral("les chiffres du tableau de bord n'ont pas été lus"),
                                          QStringLiteral("DashboardDialog.load_data"));
        } catch (...) {
            l.erreur = QStringLiteral("Les chiffres du tableau de bord n'ont pas été lus.");
        }
        return l;
    }));
}

// The dashboard's background, which paints the soft shadow under each of its
// frames from a picture made once per frame size. A QGraphicsDropShadowEffect
// renders and blurs its frame's whole subtree again at every repaint of any
// child (a card's figure, each step of the chart's bars): on five years of
// sales that held the GUI thread 30 to 70 ms per repaint.
class FondOmbre : public QWidget {
public:
    void ombrer(const QList<QWidget*>& cadres)
    {
        m_cadres = cadres;
        for (QWidget* c : cadres)
            c->installEventFilter(this);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QStyleOption option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_Widget, &option, &p, this);   // the style sheet's background
        for (QWidget* c : std::as_const(m_cadres))
            if (c->isVisible())
                peindre_ombre(p, c->geometry());
    }

    // A frame moved, resized, shown or hidden: only its shadow's old and new
    // places are painted again, never the whole background (and with it
    // every frame above it).
    bool eventFilter(QObject* objet, QEvent* e) override
    {
        auto* cadre = qobject_cast<QWidget*>(objet);
        if (!cadre)
            return false;
        QRect avant = cadre->geometry();
        switch (e->type()) {
        case QEvent::Move:
            avant.moveTopLeft(static_cast<QMoveEvent*>(e)->oldPos());
            break;
        case QEvent::Resize:
            avant.setSize(static_cast<QResizeEvent*>(e)->oldSize());
            break;
        case QEvent::Show:
        case QEvent::Hide:
            break;
        default:
            return false;
        }
        update(place_ombre(avant));
        update(place_ombre(cadre->geometry()));
        return false;
    }

private:
    static constexpr int kFlou = 10;       // the shadow's fade, in pixels
    static constexpr int kDecalage = 4;    // it falls a little below the frame
    static constexpr int kRayon = 10;      // the frames' corners
    static constexpr int kBord = kFlou + kRayon;   // a corner of the shadow

    static QRect place_ombre(const QRect& cadre)
    {
        return cadre.adjusted(-kFlou, -kFlou + kDecalage, kFlou, kFlou + kDecalage);
    }

    // The shadow of a corner, and a one-pixel slice of each edge, in one
    // small picture made once: any frame's shadow is its four corners and
    // its four edges stretched, so a frame that grows costs no new picture.
    const QPixmap& tuile()
    {
        const qreal ratio = devicePixelRatioF();
        if (!m_tuile.isNull() && m_tuile.devicePixelRatio() == ratio)
            return m_tuile;
        const int cote = 2 * kBord + 1;
        m_tuile = QPixmap(QSize(cote, cote) * ratio);
        m_tuile.setDevicePixelRatio(ratio);
        m_tuile.fill(Qt::transparent);
        QPainter p(&m_tuile);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        // One-pixel rings from the outer edge in, each a little darker: the
        // shadow fades out over kFlou pixels, about as faint as the frames'
        // former blurred one. Only the rim is drawn: the frame covers the rest.
        for (int i = 0; i < kFlou; ++i) {
            p.setPen(QPen(QColor(0, 0, 0, i + 1), 1.0));
            p.drawRoundedRect(QRectF(i + 0.5, i + 0.5, cote - 2 * i - 1, cote - 2 * i - 1), kBord - i, kBord - i);
        }
        return m_tuile;
    }

    void peindre_ombre(QPainter& p, const QRect& cadre)
    {
        const QPixmap& t = tuile();
        const QRect r = place_ombre(cadre);
        const int b = kBord;
        const int l = r.width() - 2 * b, h = r.height() - 2 * b;
        if (l < 0 || h < 0)
            return;
        const int fin = b + 1;   // where the tile's far corner starts
        // Corners.
        p.drawPixmap(QRect(r.left(), r.top(), b, b), t, QRect(0, 0, b, b));
        p.drawPixmap(QRect(r.right() - b + 1, r.top(), b, b), t, QRect(fin, 0, b, b));
        p.drawPixmap(QRect(r.left(), r.bottom() - b + 1, b, b), t, QRect(0, fin, b, b));
        p.drawPixmap(QRect(r.right() - b + 1, r.bottom() - b + 1, b, b), t, QRect(fin, fin, b, b));
        // Edges, stretched from their middle slice.
        p.drawPixmap(QRect(r.left() + b, r.top(), l, b), t, QRect(b, 0, 1, b));
        p.drawPixmap(QRect(r.left() + b, r.bottom() - b + 1, l, b), t, QRect(b, fin, 1, b));
        p.drawPixmap(QRect(r.left(), r.top() + b, b, h), t, QRect(0, b, b, 1));
        p.drawPixmap(QRect(r.right() - b + 1, r.top() + b, b, h), t, QRect(fin, b, b, 1));
    }

    QList<QWidget*> m_cadres;
    QPixmap m_tuile;
};

QLabel* icone_label(const QString& nom, const QString& couleur, int taille, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setPixmap(icone(nom, couleur).pixmap(taille, taille));
    l->setStyleSheet(QStringLiteral("QWidget { background: transparent; border: none; }"));
    return l;
}

// The labels' look: the axes' font, the heading's colour; white inside a bar.
QFont police_etiquettes()
{
    return QFont(QStringLiteral("Segoe UI"), 9);
}

} // namespace

namespace graphique_ventes {

std::vector<Etiquette> placer(const QRectF& zone, const std::vector<QRectF>& barres, const std::vector<QSizeF>& tailles,
                              const std::vector<double>& valeurs)
{
    constexpr qreal ecart = 3;   // between a label and its bar's top or sides
    const size_t n = std::min({barres.size(), tailles.size(), valeurs.size()});
    std::vector<Etiquette> etiquettes(n);
    std::vector<size_t> ordre(n);
    for (size_t i = 0; i < n; ++i)
        ordre[i] = i;
    std::stable_sort(ordre.begin(), ordre.end(), [&](size_t a, size_t b) { return valeurs[a] > valeurs[b]; });
    std::vector<QRectF> posees;
    for (size_t i : ordre) {
        const QSizeF& t = tailles[i];
        const QRectF& barre = barres[i];
        const qreal milieu = barre.center().x();
        const QRectF dessus(milieu - t.width() / 2, barre.top() - ecart - t.height(), t.width(), t.height());
        const QRectF dedans(milieu - t.width() / 2, barre.top() + ecart, t.width(), t.height());
        const QRectF debout(milieu - t.height() / 2, barre.top() + ecart, t.height(), t.width());
        const QRectF interieur = barre.adjusted(ecart, 0, -ecart, -ecart);
        Etiquette& e = etiquettes[i];
        if (zone.contains(dessus)) {
            e.rect = dessus;
        } else if (interieur.contains(dedans)) {
            e.rect = dedans;
            e.dedans = true;
        } else if (interieur.contains(debout)) {
            e.rect = debout;
            e.dedans = true;
            e.verticale = true;
        } else {
            e.rect = dessus;
            continue;
        }
        const bool libre = zone.contains(e.rect)
                           && std::none_of(posees.begin(), posees.end(), [&](const QRectF& r) { return r.intersects(e.rect); });
        if (!libre)
            continue;
        e.visible = true;
        posees.push_back(e.rect);
    }
    return etiquettes;
}

} // namespace graphique_ventes

DashboardDialog::FabriqueJournal& DashboardDialog::fabrique_journal()
{
    static FabriqueJournal fabrique = [](QWidget* parent) -> std::unique_ptr<QDialog> {
        return std::make_unique<JournalVenteDialog>(parent);
    };
    return fabrique;
}

DashboardDialog::DashboardDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("📊 Tableau de Bord - PelvorPOS 360"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    setFixedSize(1200, 680);
    setModal(true);
    setup_ui();
    for (QLabel* v : {val_jour, val_mois, val_annee, val_total})
        v->setText(texte_chargement());
    load_data();
    setup_animations();
    setup_shortcuts();
    // The chart and the best products in a turn of their own, once the
    // window is painted: built with the rest, they held the opening frame
    // past a frame.
    QTimer::singleShot(0, this, &DashboardDialog::setup_lower_sections);
}

DashboardDialog::~DashboardDialog() = default;

// ---- frame -----------------------------------------------------------------

void DashboardDialog::setup_ui()
{
    // Every widget is made in its final place, under its styled parents,
    // and styled once there: a styled tree moved under another styled
    // parent is polished again, widget by widget.
    m_main_layout = new QVBoxLayout(this);
    m_main_layout->setContentsMargins(0, 0, 0, 0);
    m_main_layout->setSpacing(0);

    setup_header();

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { border: none; background: %1; }"
                                         "QScrollBar:vertical { border: none; background: #f1f1f1; width: 8px; "
                                         "border-radius: 4px; }"
                                         "QScrollBar::handle:vertical { background: %2; border-radius: 4px; "
                                         "min-height: 20px; }"
                                         "QScrollBar::handle:vertical:hover { background: #e68a00; }")
                              .arg(QLatin1String(BG_PRIMARY), QLatin1String(PELVOR_ORANGE)));
    m_main_layout->addWidget(scroll);

    auto* content = new FondOmbre;
    scroll->setWidget(content);
    content->setStyleSheet(QStringLiteral("QWidget { background: %1; }").arg(QLatin1String(BG_PRIMARY)));
    auto* content_layout = new QVBoxLayout(content);
    content_layout->setContentsMargins(20, 20, 20, 20);
    content_layout->setSpacing(20);

    setup_cards(content_layout);
    m_content_layout = content_layout;
    m_content = content;
}

void DashboardDialog::setup_lower_sections()
{
    // Made, or under way.
    if (table)
        return;
    // Shown but not painted yet: the window's exposure says when.
    if (isVisible() && windowHandle() && !windowHandle()->isExposed()) {
        windowHandle()->installEventFilter(this);
        return;
    }
    setup_chart_section(m_content_layout);
    setup_top_products(m_content_layout);
    total_produits->setText(texte_chargement());
    chart->setTitle(texte_chargement());
    // Their shadows and their layout in a turn of their own: with the
    // sections they held a turn past a frame.
    apres_les_tours(this, 2, [this] { achever_sections_basses(); });
}

void DashboardDialog::achever_sections_basses()
{
    static_cast<FondOmbre*>(m_content)->ombrer({card_jour, card_mois, card_annee, card_total,
                                                m_content->findChild<QWidget*>(QStringLiteral("chart_frame")),
                                                m_content->findChild<QWidget*>(QStringLiteral("top_frame"))});
    // Laid out at its size in this turn: left to the turn that first paints
    // it, the scene's work would be added to that paint.
    m_content_layout->activate();
    QCoreApplication::sendPostedEvents(chart, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(chart_view->scene(), QEvent::MetaCall);
    m_sections_achevees = true;
    planifier_affichage();
}

void DashboardDialog::setup_animations()
{
    anim = new QPropertyAnimation(this, "windowOpacity", this);
    anim->setDuration(400);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    anim->start();
}

void DashboardDialog::setup_shortcuts()
{
    shortcut_f5 = new QShortcut(QKeySequence(QStringLiteral("F5")), this);
    connect(shortcut_f5, &QShortcut::activated, this, &DashboardDialog::refresh);
    shortcut_journal = new QShortcut(QKeySequence(QStringLiteral("Ctrl+J")), this);
    connect(shortcut_journal, &QShortcut::activated, this, &DashboardDialog::ouvrir_journal_ventes);
    shortcut_esc = new QShortcut(QKeySequence(QStringLiteral("Esc")), this);
    connect(shortcut_esc, &QShortcut::activated, this, &DashboardDialog::reject);
}

// ---- journal -----------------------------------------------------------------

void DashboardDialog::ouvrir_journal_ventes()
{
    const FabriqueJournal& fabrique = fabrique_journal();
    if (!fabrique) {
        boite::information(this, QStringLiteral("Info"), QStringLiteral("Module bientôt disponible"));
        return;
    }
    try {
        std::unique_ptr<QDialog> journal = fabrique(this);
        if (!journal)
            throw std::runtime_error("le journal des ventes n'a pas pu être créé");
        journal->exec();
    } catch (...) {
        boite::warning(this, QStringLiteral("Erreur"),
                             QStringLiteral("Erreur: ") + texte_erreur(std::current_exception()));
    }
}

// ---- header and cards ----------------------------------------------------------

void DashboardDialog::setup_header()
{
    m_header = new QFrame(this);
    m_main_layout->addWidget(m_header);
    m_header->setObjectName(QStringLiteral("dashboard_header"));
    m_header->setFixedHeight(70);
    m_header->setStyleSheet(QStringLiteral("QFrame#dashboard_header { background-color: %1; "
                                           "border-top-left-radius: 8px; border-top-right-radius: 8px; }"
                                           "QLabel { background: transparent; }")
                                .arg(QLatin1String(PELVOR_BLUE)));
    glisseur = new GlisseurFenetre(this, {m_header, this});

    auto* layout = new QHBoxLayout(m_header);
    layout->setContentsMargins(20, 0, 20, 0);

    auto* logo_label = icone_label(QStringLiteral("fa5s.chart-pie"), QStringLiteral("white"), 30, m_header);

    auto* title = new QLabel(QStringLiteral("PELVORPOS 360 · TABLEAU DE BORD"), m_header);
    title->setStyleSheet(QStringLiteral("QLabel { color: white; font-size: 18px; font-weight: 600; "
                                        "letter-spacing: 0.5px; }"));

    auto* date_container = new QFrame(m_header);
    date_container->setObjectName(QStringLiteral("date_pill"));
    date_container->setStyleSheet(QStringLiteral("QFrame#date_pill { background-color: rgba(255, 255, 255, 0.1); "
                                                 "border-radius: 10px; padding: 5px; }"));
    auto* date_layout = new QHBoxLayout(date_container);
    date_layout->setContentsMargins(12, 5, 12, 5);
    date_layout->addWidget(icone_label(QStringLiteral("fa5s.calendar-alt"), QStringLiteral("white"), 14, date_container));
    // A French date, as every text the shop reads: "05 mars 2025".
    date_label = new QLabel(QLocale(QLocale::French, QLocale::France)
                                .toString(QDate::currentDate(), QStringLiteral("dd MMMM yyyy")),
                            date_container);
    date_label->setStyleSheet(QStringLiteral("QWidget { color: white; font-size: 12px; }"));
    date_layout->addWidget(date_label);

    layout->addWidget(logo_label);
    layout->addWidget(title);
    layout->addWidget(date_container, 0, Qt::AlignVCenter);
    layout->addStretch();

    btn_journal = new QPushButton(QStringLiteral("  Journal des ventes"), m_header);
    btn_journal->setIcon(icone(QStringLiteral("fa5s.receipt"), QStringLiteral("white")));
    btn_journal->setCursor(Qt::PointingHandCursor);
    btn_journal->setStyleSheet(QStringLiteral("QPushButton { background-color: rgba(255, 255, 255, 0.2); color: white; "
                                              "border: none; border-radius: 10px; font-size: 12px; "
                                              "font-weight: 500; }"
                                              "QPushButton:hover { background-color: rgba(255, 255, 255, 0.3); }"));
    fixer_taille_bouton(btn_journal, {150, 40});
    layout->addWidget(btn_journal);

    const QString style_icone = QStringLiteral("QPushButton { background-color: rgba(255, 255, 255, 0.1); "
                                               "border: none; border-radius: 10px; }"
                                               "QPushButton:hover { background-color: rgba(255, 255, 255, 0.2); }");
    auto bouton = [&](const char* nom) {
        auto* b = new QPushButton(m_header);
        b->setIcon(icone(QString::fromLatin1(nom), QStringLiteral("white")));
        b->setFixedSize(35, 35);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(style_icone);
        layout->addWidget(b);
        return b;
    };
    btn_refresh = bouton("fa5s.sync-alt");
    btn_minimize = bouton("fa5s.window-minimize");
    btn_fermer = bouton("fa5s.times");

    connect(btn_journal, &QPushButton::clicked, this, &DashboardDialog::ouvrir_journal_ventes);
    connect(btn_refresh, &QPushButton::clicked, this, &DashboardDialog::refresh);
    connect(btn_minimize, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(btn_fermer, &QPushButton::clicked, this, &QDialog::reject);
}

void DashboardDialog::setup_cards(QBoxLayout* parent_layout)
{
    auto* cards_layout = new QHBoxLayout;
    cards_layout->setSpacing(15);
    parent_layout->addLayout(cards_layout);
    QWidget* hote = parent_layout->parentWidget();
    std::tie(card_jour, val_jour, sub_jour) = create_card(QStringLiteral("AUJOURD'HUI"), QStringLiteral("0 FCFA"),
                                                          QLatin1String(PELVOR_BLUE), QStringLiteral("vs hier"),
                                                          QStringLiteral("fa5s.calendar-day"), hote);
    std::tie(card_mois, val_mois, sub_mois) = create_card(QStringLiteral("CE MOIS"), QStringLiteral("0 FCFA"),
                                                          QLatin1String(PELVOR_ORANGE), QStringLiteral("Objectif"),
                                                          QStringLiteral("fa5s.calendar-alt"), hote);
    std::tie(card_annee, val_annee, sub_annee) = create_card(QStringLiteral("CETTE ANNÉE"), QStringLiteral("0 FCFA"),
                                                             QLatin1String(PELVOR_PURPLE), QStringLiteral("Projection"),
                                                             QStringLiteral("fa5s.calendar"), hote);
    std::tie(card_total, val_total, sub_total) = create_card(QStringLiteral("TOTAL"), QStringLiteral("0 FCFA"),
                                                             QLatin1String(PELVOR_GREEN), QStringLiteral("Depuis début"),
                                                             QStringLiteral("fa5s.wallet"), hote);
    for (QFrame* c : {card_jour, card_mois, card_annee, card_total})
        cards_layout->addWidget(c);
}

std::tuple<QFrame*, QLabel*, QLabel*> DashboardDialog::create_card(const QString& title, const QString& value,
                                                                   const QString& color, const QString& subtitle,
                                                                   const QString& icon_name, QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setFixedHeight(120);
    card->setStyleSheet(QStringLiteral("QFrame { background: %1; border-radius: 10px; border: 1px solid %2; }")
                            .arg(QLatin1String(SURFACE_WHITE), QLatin1String(BORDER_LIGHT)));

    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(15, 12, 15, 12);
    layout->setSpacing(8);

    auto* row = new QHBoxLayout;
    auto* icon_container = new QFrame(card);
    icon_container->setFixedSize(32, 32);
    icon_container->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border-radius: 10px; }")
                                      .arg(teinte(color, QStringLiteral("15"))));
    auto* icon_layout = new QHBoxLayout(icon_container);
    icon_layout->setContentsMargins(0, 0, 0, 0);
    auto* icon_label = icone_label(icon_name, color, 16, icon_container);
    icon_label->setAlignment(Qt::AlignCenter);
    icon_label->setStyleSheet(QStringLiteral("QWidget { border: none; background: transparent; }"));
    icon_layout->addWidget(icon_label);
    row->addWidget(icon_container);

    auto* lbl_title = new QLabel(title, card);
    lbl_title->setStyleSheet(QStringLiteral("QWidget { font-size: 11px; color: %1; font-weight: 600; border: none; }")
                                 .arg(QLatin1String(TEXT_SECONDARY)));
    row->addWidget(lbl_title);
    row->addStretch();
    layout->addLayout(row);

    auto* lbl_value = new QLabel(value, card);
    lbl_value->setStyleSheet(QStringLiteral("QWidget { font-size: 22px; font-weight: 700; color: %1; border: none; }").arg(color));
    lbl_value->setAlignment(Qt::AlignCenter);
    layout->addWidget(lbl_value);

    auto* lbl_sub = new QLabel(subtitle, card);
    lbl_sub->setStyleSheet(QStringLiteral("QWidget { font-size: 10px; color: %1; border: none; }").arg(QLatin1String(TEXT_SECONDARY)));
    lbl_sub->setAlignment(Qt::AlignCenter);
    layout->addWidget(lbl_sub);

    return {card, lbl_value, lbl_sub};
}

// ---- chart -----------------------------------------------------------------------

void DashboardDialog::setup_chart_section(QBoxLayout* parent_layout)
{
    auto* chart_frame = new QFrame(parent_layout->parentWidget());
    parent_layout->addWidget(chart_frame);
    chart_frame->setObjectName(QStringLiteral("chart_frame"));
    chart_frame->setStyleSheet(QStringLiteral("QFrame#chart_frame { background: %1; border-radius: 10px; "
                                              "border: 1px solid %2; }")
                                   .arg(QLatin1String(SURFACE_WHITE), QLatin1String(BORDER_LIGHT)));

    auto* chart_layout = new QVBoxLayout(chart_frame);
    chart_layout->setContentsMargins(20, 20, 20, 20);
    chart_layout->setSpacing(15);

    auto* heading = new QHBoxLayout;
    heading->addWidget(icone_label(QStringLiteral("fa5s.chart-bar"), QLatin1String(PELVOR_BLUE), 20, chart_frame));
    chart_title = new QLabel(QStringLiteral("ÉVOLUTION DES VENTES MENSUELLES"), chart_frame);
    chart_title->setStyleSheet(QStringLiteral("QWidget { font-size: 15px; font-weight: 600; color: %1; background: transparent; }")
                                   .arg(QLatin1String(TEXT_PRIMARY)));
    heading->addWidget(chart_title);
    heading->addStretch();

    auto* year_container = new QFrame(chart_frame);
    year_container->setObjectName(QStringLiteral("year_container"));
    year_container->setStyleSheet(QStringLiteral("QFrame#year_container { background-color: %1; border-radius: 10px; "
                                                 "padding: 5px; }")
                                      .arg(teinte(QLatin1String(PELVOR_ORANGE), QStringLiteral("10"))));
    auto* year_layout = new QHBoxLayout(year_container);
    year_layout->setContentsMargins(12, 5, 12, 5);
    year_layout->addWidget(icone_label(QStringLiteral("fa5s.calendar"), QLatin1String(PELVOR_ORANGE), 14, year_container));
    year_label = new QLabel(QString::number(aujourdhui().year()), year_container);
    year_label->setStyleSheet(QStringLiteral("QWidget { font-size: 13px; font-weight: 600; color: %1; background: transparent; }")
                                  .arg(QLatin1String(PELVOR_ORANGE)));
    year_layout->addWidget(year_label);
    heading->addWidget(year_container);
    chart_layout->addLayout(heading);

    setup_chart(chart_frame);
    chart_layout->addWidget(chart_view);
}

void DashboardDialog::setup_chart(QWidget* parent)
{
    chart = new QChart;
    chart->setAnimationOptions(QChart::SeriesAnimations);
    chart->setBackgroundVisible(true);
    chart->setBackgroundBrush(QBrush(QColor(QLatin1String(SURFACE_WHITE))));
    chart->setPlotAreaBackgroundVisible(false);
    QFont legende(QStringLiteral("Segoe UI"), 9);

    chart_view = new QChartView(chart, parent);   // the view owns the chart
    chart_view->setRenderHint(QPainter::Antialiasing);
    chart_view->setMinimumHeight(280);
    chart_view->setStyleSheet(QStringLiteral("QWidget { border: none; background: transparent; }"));

    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(legende);
    chart->legend()->setMarkerShape(QLegend::MarkerShapeCircle);
    // The labels follow the plot when it moves or changes size.
    connect(chart, &QChart::plotAreaChanged, this, &DashboardDialog::placer_etiquettes);
}

QString DashboardDialog::texte_etiquette(int index) const
{
    auto* series = chart->series().isEmpty() ? nullptr : qobject_cast<QBarSeries*>(chart->series().first());
    const QString format = series ? series->labelsFormat() : QStringLiteral("@value FCFA");
    const int precision = series ? series->labelsPrecision() : 15;
    QString texte = format;
    return texte.replace(QStringLiteral("@value"), QString::number(m_ventes[size_t(index)], 'g', precision));
}

void DashboardDialog::placer_etiquettes()
{
    auto* series = chart->series().isEmpty() ? nullptr : qobject_cast<QBarSeries*>(chart->series().first());
    if (!series || etiquettes.size() != m_ventes.size())
        return;
    // One bar per month, as wide as its share of a month's room.
    const qreal mois = chart->mapToPosition(QPointF(1, 0), series).x() - chart->mapToPosition(QPointF(0, 0), series).x();
    const qreal largeur = mois * series->barWidth();
    std::vector<QRectF> barres;
    std::vector<QSizeF> tailles;
    for (size_t i = 0; i < etiquettes.size(); ++i) {
        const QPointF sommet = chart->mapToPosition(QPointF(qreal(i), m_ventes[i]), series);
        const QPointF pied = chart->mapToPosition(QPointF(qreal(i), 0), series);
        barres.emplace_back(QPointF(sommet.x() - largeur / 2, sommet.y()), QPointF(sommet.x() + largeur / 2, pied.y()));
        tailles.push_back(etiquettes[i]->boundingRect().size());
    }
    const auto places =
        graphique_ventes::placer(chart->plotArea(), barres, tailles, std::vector<double>(m_ventes.begin(), m_ventes.end()));
    for (size_t i = 0; i < etiquettes.size(); ++i) {
        QGraphicsSimpleTextItem* e = etiquettes[i];
        const graphique_ventes::Etiquette& p = places[i];
        // Turned a quarter back, the text reads upwards from its rectangle's
        // bottom-left corner.
        e->setRotation(p.verticale ? -90 : 0);
        e->setPos(p.verticale ? p.rect.bottomLeft() : p.rect.topLeft());
        e->setBrush(p.dedans ? QColor(Qt::white) : QColor(QLatin1String(TEXT_PRIMARY)));
        e->setVisible(p.visible);
    }
}

void DashboardDialog::plot_sales(int year, const std::array<double, 12>& sales)
{
    try {
        static const QStringList months = {QStringLiteral("Jan"), QStringLiteral("Fév"), QStringLiteral("Mar"),
                                           QStringLiteral("Avr"), QStringLiteral("Mai"), QStringLiteral("Juin"),
                                           QStringLiteral("Juil"), QStringLiteral("Aoû"), QStringLiteral("Sep"),
                                           QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Déc")};
        const double plus_grand = *std::max_element(sales.begin(), sales.end());
        const double max_sale = plus_grand > 0 ? plus_grand : 1.0;

        // One series and two axes, whatever the number of refreshes: the
        // axes taken off are deleted with the series.
        chart->removeAllSeries();
        for (QAbstractAxis* axe : chart->axes()) {
            chart->removeAxis(axe);
            delete axe;
        }

        auto* bar_set = new QBarSet(QStringLiteral("Ventes"));
        for (double v : sales)
            bar_set->append(v);
        bar_set->setColor(QColor(QLatin1String(PELVOR_BLUE)));
        bar_set->setBorderColor(Qt::transparent);
        bar_set->setLabelColor(QColor(QLatin1String(TEXT_PRIMARY)));

        auto* series = new QBarSeries;
        series->append(bar_set);
        // The form of the labels; the dialog draws them itself (the series'
        // own labels overlap once months reach millions, and the first is
        // cut at the plot's edge).
        series->setLabelsFormat(QStringLiteral("@value FCFA"));
        // Whole amounts in full ("1234567 FCFA"), never in exponent form.
        series->setLabelsPrecision(15);
        series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
        series->setLabelsVisible(false);
        chart->addSeries(series);
        m_ventes = sales;
        connect(bar_set, &QBarSet::hovered, this, [this](bool dessus, int index) {
            if (dessus && index >= 0 && index < int(m_ventes.size()))
                QToolTip::showText(QCursor::pos(), texte_etiquette(index), chart_view);
            else
                QToolTip::hideText();
        });

        const QFont police(QStringLiteral("Segoe UI"), 9);
        auto* axis_x = new QBarCategoryAxis;
        axis_x->append(months);
        axis_x->setLabelsFont(police);
        axis_x->setGridLineVisible(false);
        chart->addAxis(axis_x, Qt::AlignBottom);
        series->attachAxis(axis_x);

        auto* axis_y = new QValueAxis;
        axis_y->setLabelsFont(police);
        axis_y->setGridLineVisible(true);
        axis_y->setGridLineColor(QColor(QLatin1String(BORDER_LIGHT)));
        axis_y->setLabelsColor(QColor(QLatin1String(TEXT_SECONDARY)));
        axis_y->setRange(0, max_sale * 1.1);
        // Whole francs on the scale too.
        axis_y->setLabelFormat(QStringLiteral("%.0f"));
        chart->addAxis(axis_y, Qt::AlignLeft);
        series->attachAxis(axis_y);

        chart->setTitle(QString());
        if (etiquettes.empty())
            for (size_t i = 0; i < m_ventes.size(); ++i) {
                auto* e = new QGraphicsSimpleTextItem(chart);
                e->setFont(police_etiquettes());
                e->setZValue(10);   // over the bars
                etiquettes.push_back(e);
            }
        for (size_t i = 0; i < etiquettes.size(); ++i)
            etiquettes[i]->setText(texte_etiquette(int(i)));
        placer_etiquettes();
        chart_title->setText(QStringLiteral("ÉVOLUTION DES VENTES ") + QString::number(year));
        year_label->setText(QString::number(year));
        console(QStringLiteral("✅ Graphique chargé avec %1 mois de données").arg(sales.size()));
    } catch (...) {
        console(QStringLiteral("❌ Graphique: ") + texte_erreur(std::current_exception()));
    }
}

// ---- best products -------------------------------------------------------------------

void DashboardDialog::setup_top_products(QBoxLayout* parent_layout)
{
    auto* top_frame = new QFrame(parent_layout->parentWidget());
    parent_layout->addWidget(top_frame);
    top_frame->setObjectName(QStringLiteral("top_frame"));
    top_frame->setStyleSheet(QStringLiteral("QFrame#top_frame { background: %1; border-radius: 10px; "
                                            "border: 1px solid %2; }")
                                 .arg(QLatin1String(SURFACE_WHITE), QLatin1String(BORDER_LIGHT)));

    auto* top_layout = new QVBoxLayout(top_frame);
    top_layout->setContentsMargins(20, 20, 20, 20);
    top_layout->setSpacing(15);

    auto* heading = new QHBoxLayout;
    auto* icon_container = new QFrame(top_frame);
    icon_container->setObjectName(QStringLiteral("top_icon"));
    icon_container->setFixedSize(36, 36);
    icon_container->setStyleSheet(QStringLiteral("QFrame#top_icon { background-color: %1; border-radius: 5px; }")
                                      .arg(teinte(QLatin1String(PELVOR_ORANGE), QStringLiteral("15"))));
    auto* icon_layout = new QHBoxLayout(icon_container);
    icon_layout->setContentsMargins(0, 0, 0, 0);
    auto* trophee = icone_label(QStringLiteral("fa5s.trophy"), QLatin1String(PELVOR_ORANGE), 18, icon_container);
    trophee->setAlignment(Qt::AlignCenter);
    icon_layout->addWidget(trophee);
    heading->addWidget(icon_container);

    auto* titre = new QLabel(QStringLiteral("TOP 5 PRODUITS"), top_frame);
    titre->setStyleSheet(QStringLiteral("QWidget { font-size: 15px; font-weight: 600; color: %1; background: transparent; }")
                             .arg(QLatin1String(TEXT_PRIMARY)));
    heading->addWidget(titre);
    heading->addStretch();

    total_produits = new QLabel(QStringLiteral("5 produits"), top_frame);
    total_produits->setStyleSheet(QStringLiteral("QWidget { font-size: 12px; color: %1; background: %2; padding: 4px 12px; "
                                                 "border-radius: 20px; }")
                                      .arg(QLatin1String(TEXT_SECONDARY), QLatin1String(BG_PRIMARY)));
    heading->addWidget(total_produits);
    top_layout->addLayout(heading);

    table = new QTableWidget(top_frame);
    table->setColumnCount(4);
    table->setHorizontalHeaderLabels({QStringLiteral("Produit"), QStringLiteral("Catégorie"),
                                      QStringLiteral("Quantité"), QStringLiteral("CA")});
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setVisible(false);
    table->setAlternatingRowColors(true);
    table->setMinimumHeight(200);
    // A read-only list: nothing would read an edited cell back.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setStyleSheet(QStringLiteral("QTableWidget { border: none; font-size: 12px; background: %1; "
                                        "gridline-color: transparent; }"
                                        "QTableWidget::item { padding: 10px 5px; border-bottom: 1px solid %2; }"
                                        "QHeaderView::section { background: %3; color: %4; padding: 10px 5px; "
                                        "border: none; border-bottom: 2px solid %5; font-weight: 600; "
                                        "font-size: 11px; }")
                             .arg(QLatin1String(SURFACE_WHITE), teinte(QLatin1String(BORDER_LIGHT), QStringLiteral("30")), QLatin1String(BG_PRIMARY),
                                  QLatin1String(TEXT_SECONDARY), QLatin1String(BORDER_LIGHT)));
    top_layout->addWidget(table);
}

void DashboardDialog::load_top_products(const std::vector<tableau_bord::MeilleurProduit>& top_products)
{
    try {
        const int n = static_cast<int>(top_products.size());
        table->setRowCount(n);
        total_produits->setText(QString::number(n) + QStringLiteral(" produits"));
        total_produits->setToolTip(QString());

        for (int i = 0; i < n; ++i) {
            const auto& p = top_products[static_cast<size_t>(i)];
            auto* nom = new QTableWidgetItem(p.nom.isEmpty() ? QStringLiteral("-") : p.nom);
            QFont f_nom(QStringLiteral("Segoe UI"), 11);
            f_nom.setBold(i == 0);
            nom->setFont(f_nom);
            table->setItem(i, 0, nom);

            auto* categorie = new QTableWidgetItem(p.categorie.isEmpty() ? QStringLiteral("-") : p.categorie);
            categorie->setFont(QFont(QStringLiteral("Segoe UI"), 10));
            table->setItem(i, 1, categorie);

            // In base units with their decimals: 1 sack + 5 kg + 2 sacks is 3.1 Sac, not "3".
            auto* quantite = new QTableWidgetItem(texte_quantite_unite(p.quantite_base, p.unite_base));
            quantite->setFont(QFont(QStringLiteral("Segoe UI"), 10));
            quantite->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(i, 2, quantite);

            auto* ca = new QTableWidgetItem(montant(p.chiffre_affaires));
            QFont f_ca(QStringLiteral("Segoe UI"), 11);
            if (i == 0) {
                ca->setForeground(QColor(QLatin1String(PELVOR_ORANGE)));
                f_ca.setBold(true);
            }
            ca->setFont(f_ca);
            ca->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(i, 3, ca);
        }
        table->resizeColumnsToContents();
        table->setColumnWidth(0, 180);
        table->setColumnWidth(1, 120);
        table->setColumnWidth(2, 100);
        table->setColumnWidth(3, 130);
        console(QStringLiteral("✅ Top %1 produits chargés").arg(n));
    } catch (...) {
        console(QStringLiteral("❌ Top produits: ") + texte_erreur(std::current_exception()));
    }
}

// ---- figures -------------------------------------------------------------------------

bool DashboardDialog::chargement_en_cours() const
{
    return m_parts_attendues > 0;
}

void DashboardDialog::part_arrivee(int generation)
{
    if (generation != m_generation || m_parts_attendues == 0)
        return;
    if (--m_parts_attendues == 0)
        emit chargement_termine();
}

void DashboardDialog::afficher_plus_tard(std::function<void()> afficher)
{
    m_a_afficher.push_back(std::move(afficher));
    planifier_affichage();
}

void DashboardDialog::planifier_affichage()
{
    // The parts go into the chart and the table: none before they exist.
    if (m_affichage_prevu || m_a_afficher.empty() || !m_sections_achevees)
        return;
    // Shown but not painted yet: the window's exposure says when.
    if (isVisible() && windowHandle() && !windowHandle()->isExposed()) {
        windowHandle()->installEventFilter(this);
        return;
    }
    m_affichage_prevu = true;
    QTimer::singleShot(0, this, &DashboardDialog::afficher_suivante);
}

void DashboardDialog::afficher_suivante()
{
    m_affichage_prevu = false;
    if (m_a_afficher.empty())
        return;
    const std::function<void()> afficher = std::move(m_a_afficher.front());
    m_a_afficher.pop_front();
    afficher();
    planifier_affichage();
}

bool DashboardDialog::eventFilter(QObject* objet, QEvent* e)
{
    // The exposure paints the whole window: the lower sections and the
    // parts come in later turns.
    if (objet == windowHandle() && e->type() == QEvent::Expose) {
        // After the turn of that paint (a zero timer would join it).
        apres_les_tours(this, 2, [this] {
            setup_lower_sections();
            planifier_affichage();
        });
    }
    return QDialog::eventFilter(objet, e);
}

void DashboardDialog::load_data()
{
    console(QStringLiteral("🔄 Chargement des données..."));
    const QDate today = aujourdhui();
    const int generation = ++m_generation;
    m_parts_attendues = 3;

    // A part never shown yet says so when its read fails; one already shown
    // keeps its figures.
    auto indisponible = [](QLabel* l, const QString& erreur) {
        if (l->text() == texte_chargement()) {
            l->setText(QStringLiteral("Indisponible"));
            l->setToolTip(erreur);
        }
    };

    lire_en_fond(
        this, [today](Session& s) { return tableau_bord::lire_cartes(s, today); },
        [this, generation, indisponible](const Lecture<tableau_bord::Cartes>& lu) {
            afficher_plus_tard([this, generation, indisponible, lu] {
                if (generation != m_generation)
                    return;
                if (lu.erreur) {
                    console(QStringLiteral("❌ Erreur chargement: ") + *lu.erreur);
                    for (QLabel* v : {val_jour, val_mois, val_annee, val_total})
                        indisponible(v, *lu.erreur);
                } else {
                    afficher_cartes(lu.valeur);
                }
                part_arrivee(generation);
            });
        });

    const int year = today.year();
    lire_en_fond(
        this, [year](Session& s) { return tableau_bord::ventes_mensuelles(s, year); },
        [this, generation, year](const Lecture<std::array<double, 12>>& lu) {
            afficher_plus_tard([this, generation, year, lu] {
                if (generation != m_generation)
                    return;
                if (lu.erreur) {
                    console(QStringLiteral("❌ Graphique: ") + *lu.erreur);
                    if (chart->title() == texte_chargement())
                        chart->setTitle(QStringLiteral("Indisponible"));
                } else {
                    plot_sales(year, lu.valeur);
                }
                part_arrivee(generation);
            });
        });

    lire_en_fond(
        this, [](Session& s) { return tableau_bord::meilleurs_produits(s, 5); },
        [this, generation, indisponible](const Lecture<std::vector<tableau_bord::MeilleurProduit>>& lu) {
            afficher_plus_tard([this, generation, indisponible, lu] {
                if (generation != m_generation)
                    return;
                if (lu.erreur) {
                    console(QStringLiteral("❌ Top produits: ") + *lu.erreur);
                    indisponible(total_produits, *lu.erreur);
                } else {
                    load_top_products(lu.valeur);
                }
                part_arrivee(generation);
            });
        });
}

void DashboardDialog::afficher_cartes(const tableau_bord::Cartes& c)
{
    val_jour->setText(montant(c.jour.valeur));
    val_mois->setText(montant(c.mois.valeur));
    val_annee->setText(montant(c.annee.valeur));
    val_total->setText(montant(c.total.valeur));
    for (QLabel* v : {val_jour, val_mois, val_annee, val_total})
        v->setToolTip(QString());
    console(QStringLiteral("✅ Ventes: Jour=") + trace(c.jour) + QStringLiteral(", Mois=") + trace(c.mois)
            + QStringLiteral(", Année=") + trace(c.annee) + QStringLiteral(", Total=") + trace(c.total));
    update_comparisons(c.jour.valeur, c.hier.valeur);
}

void DashboardDialog::update_comparisons(double ventes_jour, double ventes_hier)
{
    const auto comparaison = tableau_bord::comparer_a_hier(ventes_jour, ventes_hier);
    const char* couleur = comparaison.sens > 0 ? PELVOR_GREEN : comparaison.sens < 0 ? PELVOR_RED : TEXT_SECONDARY;
    sub_jour->setText(comparaison.texte);
    sub_jour->setStyleSheet(
        QStringLiteral("QWidget { font-size: 10px; color: %1; font-weight: 600; border: none; }").arg(QLatin1String(couleur)));
}

void DashboardDialog::refresh()
{
    console(QStringLiteral("🔄 Rafraîchissement..."));
    load_data();
}
