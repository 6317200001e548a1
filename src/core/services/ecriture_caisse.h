#pragma once
// The seam through which a customer or supplier payment in a drawer mode
// (cash) puts its money movement into the till, inside the payment's own
// unit of work. The till module installs its one writer here at start-up;
// until it does, nothing is written and each movement is logged.
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

class Session;

namespace caisse {

// One movement as a payment hands it over (the till's own record is
// ::MouvementCaisse, core/db/models/mouvement_caisse.h).
struct MouvementCaisse {
    QString type;                  // "ENTREE" or "SORTIE"
    double montant = 0.0;          // whole francs, above zero
    QString reference;             // "PCL-12", "PCL-12-A", "FOUR-3"
    QString description;
    QString mode_paiement;
    std::optional<qint64> utilisateur_id;
};

// A cash exit above what the drawer holds, refused by the till's writer
// inside the exit's own unit of work (which it undoes). Its text is the
// sentence the user reads, the one the till page's own exit gives.
class SortieRefusee : public std::runtime_error {
public:
    explicit SortieRefusee(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Writes one movement on the session it is given. It throws on failure, so
// that the payment's unit of work is undone with it: SortieRefusee for an
// exit the drawer cannot give.
using EcrivainCaisse = std::function<void(Session&, const MouvementCaisse&)>;

// Installs (or, with an empty function, removes) the till's writer.
void installer_ecrivain(EcrivainCaisse ecrivain);
bool ecrivain_installe();

// Hands the movement to the installed writer; without one, logs it.
void ecrire_mouvement(Session& s, const MouvementCaisse& mouvement);

} // namespace caisse
