#pragma once
// The plain-widget twin of ParametreWidget: the same four settings tabs
// over its own all-categories controller, `controller`.
#include "core/controllers/parametre_controller.h"
#include "ui/widgets/parametres/parametre_widget.h"

#include <QWidget>

#include <memory>

class ParametresViews : public QWidget, public parametres_ui::Onglets {
    Q_OBJECT
public:
    explicit ParametresViews(QWidget* parent = nullptr);
    ~ParametresViews() override;

    std::unique_ptr<ParametreController> controller;

public slots:
    void refresh();
};
