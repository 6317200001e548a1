#pragma once
// The sweep of the program's windows: every module the main window opens,
// the windows their buttons open and the ones those open in turn, each
// looked at when shown, after a reload, after each tab and each press; then
// the set-up assistant, page by page, with an account line added.
//
// What is looked at (`Inspecteur`), in the program's own windows (Qt's own
// dialogs keep Qt's rule for Return and are not judged on their drawing):
// - Return: no push button is auto-default, none is default but the two
//   payment dialogs' confirmations; the buttons of Qt's own dialogs are as
//   Qt makes them there;
// - every button's text and icon drawn whole;
// - every label at least as high as its text needs (a label that wraps: as
//   high as its height for its width), and, unless it wraps or is an
//   EtiquetteElidee, at least as wide;
// - every label and push button within its parent widget (a scroll area's
//   viewport excepted: its content moves under it), and none laid under a
//   widget its layout put beside it;
// - no scroll area's content wider than its viewport, no table column
//   running past its view;
// - where asked (`Controles::listes`), the window's minimum width within
//   the screen and every combo box's open list within its window;
// - every closed combo box's drawn text within its field;
// - no widget's own style sheet without a selector (a widget's tooltip
//   takes its sheet, and a bare rule would colour it over the theme's);
// - where a name is seeded (`Controles::nom`), every label and tooltip (a
//   widget's, an item view's) that shows it draws it as typed, and, where
//   asked (`Controles::bulles`), each such tooltip shown stands within the
//   screen.
// A fault is noted once, where it was first seen.
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class MainWindow;
class QPushButton;
class QWidget;

namespace test_support {

QString nom_de(const QWidget& fenetre);

struct Controles {
    bool listes = false;
    // A name the windows show: every label whose text holds it must draw it
    // as it is, never read it as mark-up.
    QString nom;
    // What tells a text that shows the name, even read as mark-up (a word
    // of it that no tag hides); the name itself when empty.
    QString repere;
    // Each tooltip that holds the name shown, and looked at on the screen.
    bool bulles = false;
};

class Inspecteur : public QObject {
public:
    explicit Inspecteur(Controles controles = {});
    ~Inspecteur() override;
    Inspecteur(const Inspecteur&) = delete;
    Inspecteur& operator=(const Inspecteur&) = delete;

    void inspecter(QWidget& fenetre, const QString& moment);

    QStringList fautes;
    QSet<QString> vues;      // the windows looked at, by class
    QSet<QString> titres;    // and by title
    QSet<QString> defauts;   // the default buttons met outside Qt's dialogs
    QSet<QString> classes;   // every widget seen in them, by class
    int traces = 0;          // buttons whose drawing was looked at
    int etiquettes = 0;      // labels looked at

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void noter(const QString& cle, const QString& faute);
    void verifier_les_boutons(QWidget& fenetre, const QString& moment);
    void verifier_le_trace(QPushButton& b, const QString& cle, const QString& qui);
    void verifier_les_etiquettes(QWidget& fenetre, const QString& moment);
    void verifier_le_nom(QWidget& fenetre, const QString& moment);
    void verifier_les_cellules(QWidget& fenetre, const QString& moment);
    void verifier_les_places(QWidget& fenetre, const QString& moment);
    void verifier_les_defilements(QWidget& fenetre, const QString& moment);
    void verifier_les_listes(QWidget& fenetre, const QString& moment);
    void verifier_les_choix(QWidget& fenetre, const QString& moment);
    void verifier_les_feuilles(QWidget& fenetre, const QString& moment);
    void verifier_les_bulles(QWidget& fenetre, const QString& moment);
    void verifier_la_bulle(QWidget& w, const QString& bulle, const QString& qui, const QString& moment);

    Controles m_controles;
    QSet<QString> m_notees;
    QSet<QString> m_bulles_montrees;
    QPointer<QWidget> m_fenetre;   // the one looked at
};

// Drives every modal window that opens while it lives: a box is answered
// "no", one of Qt's own dialogs closed; a window of the program's is looked
// at again after a reload (F5, the lists' key), its buttons pressed one by
// one where it is a module (depth 0) or opened from one (depth 1), then
// closed. Each window is handled from a posted call, so that its own modal
// loop keeps the polling going.
class Balayeur : public QObject {
public:
    explicit Balayeur(Inspecteur& inspecteur);

    // Done before a module's buttons are pressed (a cart filled).
    std::function<void(QWidget&)> preparer;
    // Buttons that closed their window: not pressed again when it reopens.
    QSet<QString> fermants;
    int pressions = 0;

    // The window's reload as the sweep does it to every window it meets:
    // F5, seen to reload where the window counts its loads, then looked at.
    void recharger(QWidget& fenetre);

private:
    void traiter(QWidget& fenetre);
    void presser_tout(QWidget& fenetre, int profondeur);
    QPushButton* suivant(QWidget& fenetre, int profondeur, const QSet<QString>& presses,
                         const QSet<const QPushButton*>& avant, QString& cle) const;

    Inspecteur& m_inspecteur;
    QTimer m_sonde;
    int m_profondeur = 0;
};

// What the sweep does in a module before pressing its buttons: the
// counter's and the purchase's carts get a line of `produit`, so that their
// validation opens the payment dialog; the settings show the users page and
// its form for a new account; the ledger shows the account 571.
std::function<void(QWidget&)> remplir_les_paniers(qint64 produit);

// Every module of `principale`, opened in turn while `balayeur` drives
// them; a module closed by one of its own buttons is opened again and swept
// on without that button.
void balayer_les_modules(MainWindow& principale, Balayeur& balayeur);

// The set-up assistant's pages in turn, each looked at, and after each of
// its own buttons (nothing that books: "Terminer" is the wizard's, never
// pressed; "+ Ajouter un compte" adds a line); then cancelled.
void parcourir_l_assistant(Inspecteur& inspecteur);

} // namespace test_support
