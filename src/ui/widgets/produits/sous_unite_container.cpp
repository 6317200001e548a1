/*
 * Keeps a column of sub-unit rows that the user can lengthen and shorten. The list sous_unites and
 * the layout container_layout hold the same rows in the same order, and ajouter_sous_unite() and
 * supprimer_sous_unite() change both together. get_sous_unites() reads the rows from that list,
 * and clear() cuts it back through the same removal path.
 */
#include "ui/widgets/produits/sous_unite_container.h"

#include "ui/theme/icone.h"
#include "ui/widgets/produits/sous_unite_form.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

SousUniteContainerWidget::SousUniteContainerWidget(QWidget* parent) : QWidget(parent)
{
    setup_ui();
}

void SousUniteContainerWidget::setup_ui()
{
    auto* layout = new QVBoxLayout(this);

    auto* header_frame = new QFrame(this);
    header_frame->setMinimumSize(205, 63);
    auto* header_layout = new QHBoxLayout(header_frame);
    auto* label_titre = new QLabel(QStringLiteral("Sous-unités"), header_frame);
    label_titre->setStyleSheet(QStringLiteral("QWidget { color: rgb(96, 56, 255); font-size: 13px; font-weight: bold; }"));
    btn_ajouter = new QPushButton(QStringLiteral(" Ajouter"), header_frame);
    btn_ajouter->setMinimumSize(0, 38);
    btn_ajouter->setMaximumSize(230, 16777215);
    btn_ajouter->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: #1E5AA8; color: white; padding: 12px; font-size: 16px;"
        " border-radius: 4px; font-weight: bold; }"
        "QPushButton:hover { background-color: #1d4ed8; }"));
    btn_ajouter->setIcon(theme::icone(QStringLiteral("fa5s.plus"), QStringLiteral("white")));
    btn_ajouter->setCursor(Qt::PointingHandCursor);
    header_layout->addWidget(label_titre);
    header_layout->addStretch();
    header_layout->addWidget(btn_ajouter);
    connect(btn_ajouter, &QPushButton::clicked, this, [this] { ajouter_sous_unite(); });

    auto* scroll_area = new QScrollArea(this);
    scroll_area->setMinimumSize(600, 120);
    scroll_area->setWidgetResizable(true);
    scroll_area->setStyleSheet(QStringLiteral("QWidget { background-color: transparent; }"));
    container_widget = new QWidget;
    container_layout = new QVBoxLayout(container_widget);
    container_layout->setSpacing(5);
    container_layout->setContentsMargins(1, 1, 1, 1);
    // Keeps a few rows packed at the top instead of spread over the height of the scroll area.
    container_layout->setAlignment(Qt::AlignTop);
    scroll_area->setWidget(container_widget);

    layout->addWidget(header_frame);
    layout->addWidget(scroll_area);

    // The first row comes last in the set-up, since it needs container_widget and
    // container_layout; from here on the list is not empty.
    ajouter_sous_unite();
}

SousUniteForm* SousUniteContainerWidget::ajouter_sous_unite()
{
    auto* row = new SousUniteForm(container_widget);
    // The row is captured, so each delete button removes its own row whatever its position has
    // become.
    connect(row->btn_delete, &QPushButton::clicked, this, [this, row] { supprimer_sous_unite(row); });
    container_layout->addWidget(row);
    sous_unites.append(row);
    return row;
}

void SousUniteContainerWidget::supprimer_sous_unite(SousUniteForm* sous_unite_form)
{
    // The contains() test also makes a second call for the same row harmless: a removed row still
    // exists until its deferred deletion.
    if (sous_unites.size() <= 1 || !sous_unites.contains(sous_unite_form))
        return;
    container_layout->removeWidget(sous_unite_form);
    sous_unites.removeOne(sous_unite_form);
    // Hidden at once, because the row would otherwise stay visible until the event loop deletes
    // it. The deletion is deferred since this call can come from the clicked signal of the row's
    // own button, which must outlive it.
    sous_unite_form->hide();
    sous_unite_form->deleteLater();
}

QVariantList SousUniteContainerWidget::get_sous_unites() const
{
    QVariantList out;
    for (const SousUniteForm* row : sous_unites) {
        const QVariantMap v = row->get_values();
        // A row named "Carton" with factor 12 is kept; the same factor without a name is left out,
        // so the blank starting row adds nothing.
        if (!v.value(QStringLiteral("nom")).toString().isEmpty() && v.value(QStringLiteral("facteur")).toDouble() > 0)
            out.append(v);
    }
    return out;
}

void SousUniteContainerWidget::clear()
{
    // Each call removes exactly one row while more than one is left, so the loop ends with the
    // first row.
    while (sous_unites.size() > 1)
        supprimer_sous_unite(sous_unites.last());
    if (!sous_unites.isEmpty()) {
        SousUniteForm* premier = sous_unites.first();
        premier->vider(1.0);
    }
}
