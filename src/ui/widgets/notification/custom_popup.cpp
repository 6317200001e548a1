#include "ui/widgets/notification/custom_popup.h"

#include "core/utils/sound_manager.h"
#include "ui/theme/colors.h"
#include "ui/widgets/texte_en_bulle.h"

#include <QEasingCurve>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

struct Apparence {
    const char* couleur;
    QString icone;
    QString titre;
};

// Unknown words look like a warning.
Apparence apparence(const QString& severite)
{
    if (severite == QLatin1String("danger"))
        return {theme::PELVOR_RED, QStringLiteral("❌"), QStringLiteral("⚠️ Erreur")};
    if (severite == QLatin1String("info"))
        return {theme::PELVOR_BLUE, QStringLiteral("ℹ️"), QStringLiteral("📢 Information")};
    if (severite == QLatin1String("success"))
        return {theme::PELVOR_GREEN, QStringLiteral("✅"), QStringLiteral("✓ Succès")};
    return {theme::PELVOR_ORANGE, QStringLiteral("⚠️"), QStringLiteral("🔔 Attention")};
}

// Integer halving toward minus infinity (-3 gives -2).
int moitie(int a)
{
    return a >= 0 ? a / 2 : -((-a + 1) / 2);
}

} // namespace

// ---- CustomPopup ----------------------------------------------------------------

namespace {

// `texte` with each word wider than `largeur` pixels cut to it with "…".
QString mots_tenus(const QString& texte, const QFontMetrics& fm, int largeur)
{
    QStringList lignes = texte.split(QLatin1Char('\n'));
    for (QString& ligne : lignes) {
        QStringList mots = ligne.split(QLatin1Char(' '));
        for (QString& mot : mots)
            if (fm.horizontalAdvance(mot) > largeur)
                mot = fm.elidedText(mot, Qt::ElideRight, largeur);
        ligne = mots.join(QLatin1Char(' '));
    }
    return lignes.join(QLatin1Char('\n'));
}

// `texte` (its words no wider than `largeur`) as the message's label wraps
// it at `largeur`, kept to `lignes_max` lines: the last one held ends in
// "…" where more would follow. Only those lines are laid out, whatever the
// text's length.
QString lignes_tenues(const QString& texte, const QFont& police, int largeur, int lignes_max)
{
    // Qt's label breaks its plain text at "\n"; the layout, at this mark.
    QString a_plat = texte;
    a_plat.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout mise(a_plat, police);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    mise.setTextOption(option);
    mise.beginLayout();
    int debut_derniere = 0;
    int fin_derniere = 0;
    int lignes = 0;
    bool plus = false;
    for (QTextLine l = mise.createLine(); l.isValid(); l = mise.createLine()) {
        l.setLineWidth(largeur);
        if (lignes == lignes_max) {
            plus = true;
            break;
        }
        ++lignes;
        debut_derniere = l.textStart();
        fin_derniere = l.textStart() + l.textLength();
    }
    mise.endLayout();
    if (!plus)
        return texte;
    const QFontMetrics fm(police);
    const QString points = QStringLiteral("…");
    QString derniere = texte.mid(debut_derniere, fin_derniere - debut_derniere);
    // Cut between two letters, as the user reads them, the "…" on the line.
    while (!derniere.isEmpty() && (derniere.back().isSpace() || fm.horizontalAdvance(derniere + points) > largeur))
        derniere.chop(1);
    return texte.left(debut_derniere) + derniere + points;
}

} // namespace

CustomPopup::CustomPopup(QWidget* parent) : QWidget(parent), m_parent_widget(parent)
{
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setup_ui();
    hide();
}

void CustomPopup::setup_ui()
{
    m_opacity_effect = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(m_opacity_effect);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);

    m_frame = new QFrame(this);
    m_frame->setStyleSheet(QStringLiteral(
        "QFrame { background-color: white; border-radius: 12px; border: 1px solid #e2e8f0; }"));
    outer->addWidget(m_frame);

    auto* row = new QHBoxLayout(m_frame);
    row->setContentsMargins(15, 12, 15, 12);
    row->setSpacing(12);

    m_icon_label = new QLabel(m_frame);
    m_icon_label->setFixedSize(32, 32);
    m_icon_label->setAlignment(Qt::AlignCenter);
    m_icon_label->setStyleSheet(QStringLiteral("QWidget { font-size: 24px; }"));
    row->addWidget(m_icon_label);

    auto* column = new QVBoxLayout();
    column->setSpacing(4);
    // Alert messages carry product names typed by the shop: shown as typed, never as mark-up.
    m_title_label = new QLabel(m_frame);
    m_title_label->setTextFormat(Qt::PlainText);
    m_title_label->setStyleSheet(QStringLiteral("QWidget { font-weight: bold; font-size: 13px; }"));
    column->addWidget(m_title_label);
    m_message_label = new QLabel(m_frame);
    m_message_label->setTextFormat(Qt::PlainText);
    m_message_label->setStyleSheet(QStringLiteral("QWidget { color: #64748b; font-size: 12px; }"));
    m_message_label->setWordWrap(true);
    column->addWidget(m_message_label);
    row->addLayout(column, 1);

    m_close_btn = new QPushButton(QStringLiteral("✕"), m_frame);
    m_close_btn->setFixedSize(24, 24);
    m_close_btn->setCursor(Qt::PointingHandCursor);
    m_close_btn->setStyleSheet(QStringLiteral(
        "QPushButton { background: transparent; border: none; font-size: 14px; color: #94a3b8; }"
        "QPushButton:hover { color: #dc3545; }"));
    connect(m_close_btn, &QPushButton::clicked, this, &CustomPopup::hide_animated);
    row->addWidget(m_close_btn);

    m_animation = new QPropertyAnimation(m_opacity_effect, QByteArrayLiteral("opacity"), this);
    m_animation->setDuration(DUREE_FONDU_MS);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);

    m_auto_close_timer = new QTimer(this);
    m_auto_close_timer->setSingleShot(true);
    connect(m_auto_close_timer, &QTimer::timeout, this, &CustomPopup::hide_animated);
}

void CustomPopup::show_popup(const QString& message, const QString& severite, int duration, int position,
                             const QString& title, bool play_sound)
{
    const Apparence a = apparence(severite);
    m_icon_label->setText(a.icone);
    m_title_label->setText(title.isEmpty() ? a.titre : title);
    m_title_label->setStyleSheet(QStringLiteral("QWidget { font-weight: bold; font-size: 13px; color: %1; }")
                                     .arg(QLatin1String(a.couleur)));
    m_message_label->setText(message);

    if (play_sound)
        SoundManager::get_instance().play(severite);   // never throws; unknown words stay silent

    adjustSize();
    m_frame->setFixedWidth(std::min(LARGEUR_MAX, width()));
    // Measure again once the card has its width, so the margin to the
    // window's edge is the real one.
    adjustSize();
    // A hidden card's layouts place their widgets only once it is shown:
    // placed now, so the message is measured at its label's own width.
    for (QLayout* l : {layout(), m_frame->layout()}) {
        l->invalidate();
        l->activate();
    }
    // The message wraps at its spaces, on LIGNES_MAX lines at most; a word
    // wider than its line (a long name of one word) is cut with "…" there,
    // and the last line held where more would follow, the whole message
    // kept in the toast's tooltip.
    const int largeur = m_message_label->contentsRect().width();
    const QString tenu = lignes_tenues(mots_tenus(message, m_message_label->fontMetrics(), largeur),
                                       m_message_label->font(), largeur, LIGNES_MAX);
    setToolTip(texte_en_bulle(tenu == message ? QString() : message));
    if (tenu != message) {
        m_message_label->setText(tenu);
        adjustSize();
    }
    set_position(position);

    show();
    raise();

    m_animation->stop();
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->start();

    if (duration > 0)
        m_auto_close_timer->start(duration);
}

void CustomPopup::set_position(int position)
{
    const int w = width();
    const int h = height();

    if (!m_parent_widget) {
        QScreen* ecran = screen() ? screen() : QGuiApplication::primaryScreen();
        if (!ecran)
            return;
        const QRect g = ecran->geometry();
        move(moitie(g.width() - w), moitie(g.height() - h));
        return;
    }

    const int pw = m_parent_widget->rect().width();
    const int ph = m_parent_widget->rect().height();
    const QPoint o = m_parent_widget->mapToGlobal(QPoint(0, 0));

    int x = 0;
    int y = 0;
    switch (position) {
    case TOP_RIGHT:
        x = o.x() + pw - w - MARGE;
        y = o.y() + MARGE;
        break;
    case TOP_LEFT:
        x = o.x() + MARGE;
        y = o.y() + MARGE;
        break;
    case BOTTOM_RIGHT:
        x = o.x() + pw - w - MARGE;
        y = o.y() + ph - h - MARGE;
        break;
    case BOTTOM_LEFT:
        x = o.x() + MARGE;
        y = o.y() + ph - h - MARGE;
        break;
    default:
        x = o.x() + moitie(pw - w);
        y = o.y() + moitie(ph - h);
        break;
    }
    move(x, y);
}

void CustomPopup::hide_animated()
{
    m_animation->setStartValue(1.0);
    m_animation->setEndValue(0.0);
    connect(m_animation, &QPropertyAnimation::finished, this, &CustomPopup::on_hide_finished,
            Qt::UniqueConnection);
    // A fade-in still running turns into the fade-out for the rest of its run.
    if (m_animation->state() != QAbstractAnimation::Running)
        m_animation->start();
}

void CustomPopup::on_hide_finished()
{
    disconnect(m_animation, &QPropertyAnimation::finished, this, &CustomPopup::on_hide_finished);
    m_auto_close_timer->stop();
    hide();
    deleteLater();
}

// ---- PopupManager ---------------------------------------------------------------

PopupManager::~PopupManager()
{
    for (const Entree& e : m_popups)
        QObject::disconnect(e.connexion);
}

CustomPopup* PopupManager::show_popup(QWidget* parent, const QString& message, const QString& severite,
                                      int duration, int position, bool play_sound)
{
    auto* popup = new CustomPopup(parent);
    popup->show_popup(message, severite, duration, position, QString(), play_sound);
    Entree e;
    e.popup = popup;
    e.brut = popup;
    e.connexion = QObject::connect(popup, &QObject::destroyed, [this, popup] {
        for (qsizetype i = 0; i < m_popups.size(); ++i) {
            if (m_popups.at(i).brut == popup) {
                m_popups.removeAt(i);
                break;
            }
        }
    });
    m_popups.append(e);
    return popup;
}

CustomPopup* PopupManager::show_success(QWidget* parent, const QString& message, bool play_sound)
{
    return show_popup(parent, message, QStringLiteral("success"), 3000, CustomPopup::TOP_RIGHT, play_sound);
}

CustomPopup* PopupManager::show_info(QWidget* parent, const QString& message, bool play_sound)
{
    return show_popup(parent, message, QStringLiteral("info"), 3000, CustomPopup::TOP_RIGHT, play_sound);
}

CustomPopup* PopupManager::show_warning(QWidget* parent, const QString& message, bool play_sound)
{
    return show_popup(parent, message, QStringLiteral("warning"), 4000, CustomPopup::TOP_RIGHT, play_sound);
}

CustomPopup* PopupManager::show_error(QWidget* parent, const QString& message, bool play_sound)
{
    return show_popup(parent, message, QStringLiteral("danger"), 5000, CustomPopup::TOP_RIGHT, play_sound);
}

void PopupManager::clear_all()
{
    const QList<CustomPopup*> live = popups();
    for (CustomPopup* p : live)
        p->hide_animated();
}

QList<CustomPopup*> PopupManager::popups() const
{
    QList<CustomPopup*> out;
    for (const Entree& e : m_popups)
        if (!e.popup.isNull())
            out.append(e.popup.data());
    return out;
}

PopupManager& popup_manager()
{
    static const std::unique_ptr<PopupManager> instance = std::make_unique<PopupManager>();
    return *instance;
}
