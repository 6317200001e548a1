/*
 * Lays out the bar, prepares its fade and makes the parent draggable, in that order, from the
 * constructor. Button clicks are forwarded straight to the widget's own signals, so what
 * minimising or closing means is left to whoever connects to them. The fade needs the opacity
 * effect and its animation to exist before start_animation runs. The drag helper belongs to the
 * current parent, so event() rebuilds it whenever the bar moves to another one, and every use of
 * it allows for its absence.
 */
#include "ui/widgets/achats/components/header_widget.h"

#include "core/db/models/formats.h"
#include "ui/theme/icone.h"
#include "ui/widgets/achats/components/styles.h"
#include "ui/widgets/glisseur_fenetre.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>

namespace achats {

HeaderWidget::HeaderWidget(QWidget* parent) : QFrame(parent)
{
    setup_ui();
    setup_animations();
    setup_dragging();
}

void HeaderWidget::setup_ui()
{
    setFixedHeight(70);
    // The QFrame selector also matches the labels inside, since QLabel derives from QFrame: the
    // logo and title take this blue, while total_label overrides it with its own background.
    setStyleSheet(QStringLiteral("QFrame { background-color: %1; border-top-left-radius: 12px;"
                                 " border-top-right-radius: 12px; }")
                      .arg(PELVOR_BLUE));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 0, 20, 0);
    layout->setSpacing(12);

    logo_label = new QLabel(this);
    logo_label->setPixmap(theme::icone(QStringLiteral("fa5s.truck"), QStringLiteral("white")).pixmap(28, 28));
    layout->addWidget(logo_label);

    title_label = new QLabel(QStringLiteral("PELVORPOS 360 · ACHATS"), this);
    title_label->setStyleSheet(
        QStringLiteral("QWidget { color: white; font-size: 18px; font-weight: 600; letter-spacing: 0.5px; }"));
    layout->addWidget(title_label);
    layout->addStretch();

    total_label = new QLabel(QStringLiteral("0 FCFA"), this);
    total_label->setStyleSheet(QStringLiteral("QLabel { color: white; font-size: 14px; font-weight: bold;"
                                              " background-color: %1; padding: 6px 16px; border-radius: 14px; }")
                                   .arg(PELVOR_ORANGE));
    layout->addWidget(total_label, 0, Qt::AlignVCenter);

    const QString style_bouton = QStringLiteral(
        "QPushButton { background-color: rgba(255, 255, 255, 0.1); border: none; border-radius: 8px; }"
        "QPushButton:hover { background-color: rgba(255, 255, 255, 0.2); }");
    btn_minimize = new QPushButton(this);
    btn_close = new QPushButton(this);
    const std::pair<QPushButton*, const char*> boutons[] = {{btn_minimize, "fa5s.window-minimize"},
                                                            {btn_close, "fa5s.times"}};
    // Both buttons get the same look here. Without NoFocus, a click on the bar would take the
    // keyboard focus away from the field being filled in.
    for (const auto& [b, icone] : boutons) {
        b->setIcon(theme::icone(QLatin1String(icone), QStringLiteral("white")));
        b->setFixedSize(35, 35);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(style_bouton);
    }
    connect(btn_minimize, &QPushButton::clicked, this, &HeaderWidget::minimize_clicked);
    layout->addWidget(btn_minimize);
    connect(btn_close, &QPushButton::clicked, this, &HeaderWidget::close_clicked);
    layout->addWidget(btn_close);
}

void HeaderWidget::setup_animations()
{
    // A child's windowOpacity does nothing: the fade goes through an effect,
    // switched off once done so the bar paints as usual.
    m_opacite = new QGraphicsOpacityEffect(this);
    m_opacite->setOpacity(1.0);
    m_opacite->setEnabled(false);
    // The widget takes ownership of the effect and deletes it if another one is set, which would
    // leave m_opacite and the animation's target dangling.
    setGraphicsEffect(m_opacite);
    anim = new QPropertyAnimation(m_opacite, "opacity", this);
    anim->setDuration(300);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    // finished comes only when the fade reaches its end. A manual stop() does not emit it, and the
    // effect would stay enabled.
    connect(anim, &QPropertyAnimation::finished, this, [this] { m_opacite->setEnabled(false); });
}

void HeaderWidget::start_animation()
{
    // Enable first: a disabled effect is not applied, so the fade would run unseen. Once finished,
    // a new start() rewinds to 0.0; during a running fade it changes nothing.
    m_opacite->setEnabled(true);
    anim->start();
}

void HeaderWidget::setup_dragging()
{
    // A bar without a parent has nothing to move: m_glisseur stays null until a ParentChange event
    // brings one.
    if (parentWidget())
        m_glisseur = new GlisseurFenetre(parentWidget(), {this});
}

bool HeaderWidget::en_glissement() const
{
    // The QPointer turns null when the holding widget deletes the helper, so the test guards the
    // cast and the answer is then false.
    return m_glisseur && static_cast<GlisseurFenetre*>(m_glisseur.data())->en_cours();
}

bool HeaderWidget::event(QEvent* e)
{
    // The bar drags the widget that holds it, whoever that becomes.
    if (e->type() == QEvent::ParentChange) {
        // The new parent is already in place when this event arrives. The old helper must go
        // first, or the former holder would still be dragged by this bar; deleting a null one is
        // harmless.
        delete m_glisseur.data();
        setup_dragging();
    }
    return QFrame::event(e);
}

void HeaderWidget::set_total(double total)
{
    total_label->setText(grouped_comma(total) + QStringLiteral(" FCFA"));
}

} // namespace achats
