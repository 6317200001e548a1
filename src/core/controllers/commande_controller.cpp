/*
 * Keeps supplier orders as shared records in one vector and finds them by number with a linear
 * scan. An addition passes its checks before the vector is touched, and a status change goes
 * through one private method that edits the shared record in place. Both announce success with
 * data_changed; a refusal emits error_occurred, returns false and leaves the list as it was.
 */
#include "core/controllers/commande_controller.h"

#include <QDate>
#include <QTime>

CommandeController::CommandeController(QObject* parent)
    : QObject(parent)
{
    // A queued connection copies its arguments through the meta-type system, so CommandePtr has to
    // be registered before a signal can carry it that way.
    qRegisterMetaType<CommandePtr>();
    _init_test_data();
}

void CommandeController::_init_test_data()
{
    // The line total is computed here, the order's total is typed by hand below: two lines of 100
    // × 250 make the 50000 of CMD001.
    auto ligne = [](const char* code, const char* nom, qint64 q, qint64 prix) {
        return LigneCommande{QString::fromUtf8(code), QString::fromUtf8(nom), q, prix, q * prix};
    };
    auto cmd1 = std::make_shared<Commande>();
    cmd1->numero = QStringLiteral("CMD001");
    cmd1->date = QDateTime(QDate(2026, 3, 10), QTime(0, 0));
    cmd1->fournisseur_code = QStringLiteral("FR001");
    cmd1->fournisseur_nom = QStringLiteral("Minoterie du Centre");
    cmd1->statut = QStringLiteral("en_cours");
    cmd1->lignes = {ligne("P001", "Baguette", 100, 250), ligne("P002", "Pain complet", 100, 250)};
    cmd1->total = 50000;

    auto cmd2 = std::make_shared<Commande>();
    cmd2->numero = QStringLiteral("CMD002");
    cmd2->date = QDateTime(QDate(2026, 3, 15), QTime(0, 0));
    cmd2->fournisseur_code = QStringLiteral("FR002");
    cmd2->fournisseur_nom = QStringLiteral("Laiterie du Plateau");
    cmd2->statut = QStringLiteral("en_cours");
    cmd2->lignes = {ligne("P003", "Croissant", 100, 200), ligne("P004", "Pain au chocolat", 100, 250)};
    // The sum of its lines.
    cmd2->total = 45000;

    commandes = {cmd1, cmd2};
}

CommandePtr CommandeController::get_by_numero(const QString& numero) const
{
    // An order without a number never matches, not even an empty search text.
    for (const auto& c : commandes)
        if (c && c->numero && *c->numero == numero)
            return c;
    return nullptr;
}

std::vector<CommandePtr> CommandeController::get_commandes_a_recevoir() const
{
    std::vector<CommandePtr> out;
    for (const auto& c : commandes)
        if (c && c->statut && *c->statut == QLatin1String("en_cours"))
            out.push_back(c);
    return out;
}

bool CommandeController::ajouter(const CommandePtr& commande)
{
    if (!commande) {
        emit error_occurred(QStringLiteral("Commande invalide"));
        return false;
    }
    if (!commande->numero) {
        emit error_occurred(QStringLiteral("Numéro de commande manquant"));
        return false;
    }
    // Has to follow the two checks above, since it dereferences both the pointer and its number.
    if (get_by_numero(*commande->numero)) {
        emit error_occurred(QStringLiteral("Le numéro ") + *commande->numero + QStringLiteral(" existe déjà"));
        return false;
    }
    // The list grows before the signals go out, so a slot that reads it back already finds the
    // order.
    commandes.push_back(commande);
    emit commande_ajoutee(commande);
    emit data_changed();
    return true;
}

bool CommandeController::changer_statut(const QString& numero, const QString& statut)
{
    if (const auto c = get_by_numero(numero)) {
        c->statut = statut;
        emit data_changed();
        return true;
    }
    emit error_occurred(QStringLiteral("Commande ") + numero + QStringLiteral(" non trouvée"));
    return false;
}

bool CommandeController::livrer(const QString& numero)
{
    return changer_statut(numero, QStringLiteral("livree"));
}

bool CommandeController::annuler(const QString& numero)
{
    return changer_statut(numero, QStringLiteral("annulee"));
}
