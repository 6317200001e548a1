#pragma once
// The display-mode page: two cards, "Mode Standard" and "Mode Expert", and
// an apply button. Applying a changed choice stores it, asks whether to
// restart, and on Yes announces the mode; the window hosting the page
// restarts from its handler, a page on its own restarts itself.
#include "core/controllers/parametres/mode_controller.h"

#include <QFrame>
#include <QStringList>
#include <QWidget>

class QPushButton;

// One clickable mode card; a press anywhere on it chooses it.
class CarteMode : public QFrame {
    Q_OBJECT
public:
    CarteMode(const QString& emoji, const QString& titre, const QString& sous_titre, const QStringList& features,
              const QString& mode_value, const QString& couleur, QWidget* parent = nullptr);

    const QString mode_value;
    QPushButton* radio_btn = nullptr;

signals:
    void choisie(CarteMode* carte);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

class ModeWidget : public QWidget {
    Q_OBJECT
public:
    explicit ModeWidget(QWidget* parent = nullptr);

    ModeController controller;
    QString current_mode;
    CarteMode* standard_card = nullptr;
    CarteMode* expert_card = nullptr;
    QPushButton* save_btn = nullptr;

    void _select_card(CarteMode* card);
    QString _get_mode_name() const;

public slots:
    void _save_mode();

signals:
    void mode_changed(const QString& mode);

private:
    void _setup_ui();
    void _load_current_mode();
};

namespace parametres_ui {

// "Mode Expert" for "expert", "Mode Standard" for any other code.
QString nom_du_mode(const QString& code);

// The restart for the display mode `code` just stored: the new program starts
// and this one ends (once per process, whoever asks). When the new program
// cannot be started, this one goes on in the mode it was started in, and a
// box over `parent` says so and that the stored mode comes with the next
// opening.
void redemarrer_pour_le_mode(QWidget* parent, const QString& code);

} // namespace parametres_ui
