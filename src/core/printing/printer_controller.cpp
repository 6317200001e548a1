/*
 * Carries print requests to the ticket printer, the cash drawer or an invoice generator. Printing
 * operations first go through recharger_parametres, which refreshes the shared options and
 * rebuilds the ticket printer on them. Sales arrive as typed records or as dictionaries: a typed
 * ticket is converted and joins the dictionary path, while a typed invoice goes straight to the
 * PDF generator. Exceptions raised during an operation are caught there, written to the console
 * and returned as false, an empty value or a flag.
 */
#include "core/printing/printer_controller.h"

#include "core/controllers/parametres/imprimante_controller.h"
#include "core/db/config.h"
#include "core/db/models/parametre.h"
#include "core/db/session.h"
#include "core/platform/app_data.h"
#include "core/platform/console.h"
#include "core/platform/spooler.h"
#include "core/printing/pdf/facture_pdf.h"

#include <QDir>
#include <QRegularExpression>

namespace {

// The message bytes are read as UTF-8, which keeps the accents of the French texts thrown in this
// code.
void console_erreur(const QString& prefixe, const std::exception& e)
{
    platform::console(prefixe + QString::fromUtf8(e.what()));
}

// A number or other record text as one safe file-name piece.
QString nom_sur(const QString& texte)
{
    // A run of forbidden characters becomes a single underscore, so "F/ 12" gives "F_12". The
    // Unicode option makes \w accept accented letters, which therefore stay in the name.
    static const QRegularExpression interdit(QStringLiteral("[^\\w.-]+"), QRegularExpression::UseUnicodePropertiesOption);
    QString t = texte;
    t.replace(interdit, QStringLiteral("_"));
    // Leading dots go after the replacement: "../a" first becomes ".._a", then "_a". A text of
    // dots alone ends up empty and is replaced by "_", so the piece never vanishes from the file
    // name.
    while (t.startsWith(QLatin1Char('.')))
        t.remove(0, 1);
    return t.isEmpty() ? QStringLiteral("_") : t;
}

// Presence of the key decides, not its content: a key stored with a null value gives an empty
// text, and the generator's default then does not apply.
std::optional<QString> texte_ou_rien(const QVariantMap& m, const QString& cle)
{
    return m.contains(cle) ? std::optional<QString>(m.value(cle).toString()) : std::nullopt;
}

// The invoice dictionary ("facture", "client", "payment") as the invoice
// generator reads it; absent keys keep the generator's defaults.
DonneesFacturePdf donnees_pdf(const QVariantMap& data)
{
    // A missing section converts to an empty map, so it behaves like a section whose keys are all
    // absent and needs no test of its own.
    const QVariantMap facture = data.value(QStringLiteral("facture")).toMap();
    const QVariantMap client = data.value(QStringLiteral("client")).toMap();
    const QVariantMap payment = data.value(QStringLiteral("payment")).toMap();
    DonneesFacturePdf d;
    d.numero = texte_ou_rien(facture, QStringLiteral("numero"));
    d.date = texte_ou_rien(facture, QStringLiteral("date"));
    d.total = facture.value(QStringLiteral("total"), 0.0).toDouble();
    for (const QVariant& v : facture.value(QStringLiteral("lignes")).toList()) {
        const QVariantMap l = v.toMap();
        LigneFacturePdf ligne;
        ligne.designation = texte_ou_rien(l, QStringLiteral("designation"));
        ligne.produit = texte_ou_rien(l, QStringLiteral("produit"));
        ligne.prix = l.value(QStringLiteral("prix"), 0.0).toDouble();
        // A line without a quantity counts as one unit, while a missing price or total reads 0.
        // The line total is copied as given: a price of 500 without quantity or total gives
        // quantity 1 and total 0.
        ligne.quantite = l.value(QStringLiteral("quantite"), 1.0).toDouble();
        ligne.unite = l.value(QStringLiteral("unite")).toString();
        ligne.total = l.value(QStringLiteral("total"), 0.0).toDouble();
        d.lignes.push_back(ligne);
    }
    d.client_nom = texte_ou_rien(client, QStringLiteral("nom"));
    d.client_telephone = texte_ou_rien(client, QStringLiteral("telephone"));
    d.client_adresse = texte_ou_rien(client, QStringLiteral("adresse"));
    // The amount is assigned only when the key exists, so a payment without it keeps the field's
    // initial value instead of receiving an explicit 0.
    if (payment.contains(QStringLiteral("montant")))
        d.payment_montant = payment.value(QStringLiteral("montant")).toDouble();
    return d;
}

// Bridges two ways of reporting failure: the generator returns a result, while a GenerateurPdf
// must throw. Throwing the result's message lets imprimer_test show the reason to the user.
bool generer_avec_le_generateur(const DonneesFacturePdf& d, const QString& fichier)
{
    FacturePDFGenerator generateur(d, fichier);
    const docs::Resultat r = generateur.generate();
    if (!r.ok)
        throw std::runtime_error(r.message.toStdString());
    return true;
}

} // namespace

void PrinterController::set_generateur_pdf(GenerateurPdf generateur)
{
    // An empty function selects the built-in writer, so m_generateur is callable after this call
    // whatever was passed. The lambda captures nothing and can therefore outlive any controller
    // state.
    m_generateur = generateur ? std::move(generateur) : GenerateurPdf([](const QVariantMap& data, const QString& fichier) {
        return generer_avec_le_generateur(donnees_pdf(data), fichier);
    });
}

// The flag is taken from the parameter before the body moves it away; tested afterwards, the
// pointer would be empty and the caller's options would pass for the controller's own.
PrinterController::PrinterController(std::shared_ptr<ImpressionOptions> options_)
    : m_options_du_appelant(options_ != nullptr)
{
    options = options_ ? std::move(options_) : std::make_shared<ImpressionOptions>();
    // Needs `options` to exist already, and runs before the ticket printer is built so that the
    // printer starts on the loaded settings.
    _charger_parametres();
    ticket_printer = std::make_unique<TicketPrinter>(options);
    set_generateur_pdf(nullptr);
}

PrinterController::~PrinterController() = default;

void PrinterController::_charger_parametres()
{
    // The caller's options are shared with this object, so loading stored settings into them would
    // overwrite what the caller has set.
    if (m_options_du_appelant)
        return;
    // The sale's own reader and type rule ("classic" or "pdf": A4, any other
    // word a ticket); it never fails.
    ImprimanteController reglages;
    const QVariantMap p = reglages.charger();
    const auto texte = [&](const char* cle) { return p.value(QString::fromUtf8(cle)).toString(); };
    options->type_impression = ImprimanteController::est_a4(texte("type_impression")) ? TypeImpression::PDF
                                                                                       : TypeImpression::THERMIQUE;
    // Only the exact word "58mm" selects the narrow roll; an empty or unknown value falls to 80.
    // In the same way, automatic output below is on only for the exact word "oui".
    options->format_ticket = texte("format_ticket") == QLatin1String("58mm") ? FormatTicket::LARGEUR_58
                                                                              : FormatTicket::LARGEUR_80;
    if (const QString imprimante = texte("nom_imprimante"); !imprimante.isEmpty())
        options->nom_imprimante = imprimante;
    options->impression_auto = texte("impression_auto") == QLatin1String("oui");
    if (const QString dossier = texte("dossier_pdf"); !dossier.isEmpty())
        options->dossier_pdf = dossier;
    platform::console(QStringLiteral("✅ Paramètres impression chargés: ") + valeur_texte(options->type_impression));
}

// The ticket printer is rebuilt even when the caller's options are in use and nothing is read from
// the store. The previous printer is destroyed here, so no pointer to it may be kept across an
// operation.
void PrinterController::recharger_parametres()
{
    _charger_parametres();
    ticket_printer = std::make_unique<TicketPrinter>(options);
}

// Clears the last error first, so a success never leaves an older message behind. A refused ticket
// passes on the printer's own reason; an exception puts its details on the console and a fixed
// sentence in m_erreur.
bool PrinterController::imprimer_ticket(const QVariantMap& data)
{
    m_erreur.clear();
    try {
        recharger_parametres();
        if (ticket_printer->imprimer(data))
            return true;
        m_erreur = ticket_printer->derniere_erreur();
    } catch (const std::exception& e) {
        console_erreur(QStringLiteral("❌ Erreur impression ticket: "), e);
        m_erreur = QStringLiteral("les réglages de l'impression sont illisibles");
    }
    return false;
}

bool PrinterController::ouvrir_tiroir()
{
    try {
        recharger_parametres();
        return ticket_printer->ouvrir_tiroir();
    } catch (const std::exception& e) {
        console_erreur(QStringLiteral("❌ Erreur ouverture tiroir: "), e);
        return false;
    }
}

QString PrinterController::nom_automatique(const QString& base) const
{
    QString dossier;
    // The configured folder counts only while automatic output is on; with it off, a file such as
    // "facture_12.pdf" goes to "factures" under the base folder even if a folder is set.
    if (options->impression_auto && options->dossier_pdf && !options->dossier_pdf->isEmpty())
        dossier = *options->dossier_pdf;
    else
        dossier = QDir(get_app_base_dir()).filePath(QStringLiteral("factures"));
    // The folder is requested before the path is handed out, so a first invoice does not depend on
    // someone having created it.
    platform::ensure_dir(dossier);
    return QDir(dossier).filePath(base);
}

bool PrinterController::generer(const QVariantMap& data, const QString& fichier)
{
    if (!m_generateur)
        throw std::runtime_error("aucun générateur de factures PDF n'est installé");
    return m_generateur(data, fichier);
}

std::optional<QString> PrinterController::imprimer_facture(const QVariantMap& data, const QString& fichier)
{
    try {
        recharger_parametres();
        QString chemin = fichier;
        if (chemin.isEmpty()) {
            // The name comes from the top-level "numero", not from the one inside "facture".
            // "F/12" gives "facture_F_12.pdf"; a key present but empty gives "facture__.pdf",
            // since the time stamp is used only when the key is absent.
            const QString piece = data.contains(QStringLiteral("numero"))
                                      ? nom_sur(data.value(QStringLiteral("numero")).toString())
                                      : horloge().toString(QStringLiteral("yyyyMMdd_HHmmss"));
            chemin = nom_automatique(QStringLiteral("facture_") + piece + QStringLiteral(".pdf"));
        }
        if (generer(data, chemin))
            return chemin;
        // Reached when an installed generator returns false instead of throwing; the caller gets
        // no path and nothing is written to the console here.
        return std::nullopt;
    } catch (const std::exception& e) {
        console_erreur(QStringLiteral("❌ Erreur génération facture: "), e);
        return std::nullopt;
    }
}

QStringList PrinterController::get_imprimantes_disponibles(bool* echec)
{
    // Reset on entry so the caller can tell an empty list with no printers installed from an empty
    // list caused by a failed read. The pointer is optional, hence the test at both places.
    if (echec)
        *echec = false;
    static const QStringList virtuelles{QStringLiteral("Fax"), QStringLiteral("Microsoft"), QStringLiteral("OneNote"),
                                        QStringLiteral("Adobe"), QStringLiteral("PDF")};
    try {
        QStringList noms;
        for (const platform::PrinterInfo& p : platform::spooler()->list_printers()) {
            if (p.name.isEmpty())
                continue;
            // Only the start of the name is compared, and case matters: "PDF Writer" is left out,
            // while "Bureau PDF" stays in the list.
            const bool virtuelle = std::any_of(virtuelles.begin(), virtuelles.end(),
                                               [&](const QString& debut) { return p.name.startsWith(debut); });
            if (!virtuelle)
                noms << p.name;
        }
        return noms;
    } catch (const std::exception& e) {
        console_erreur(QStringLiteral("Erreur liste imprimantes: "), e);
        if (echec)
            *echec = true;
        return {};
    }
}

bool PrinterController::imprimer_test(const QString& fichier_pdf)
{
    m_erreur.clear();
    try {
        recharger_parametres();
        // The clock is read once, so the date printed in the test and the stamp in its file name
        // come from the same instant.
        const QDateTime maintenant = horloge();
        // The thermal branch returns on its own and does not use `fichier_pdf`, which concerns the
        // PDF test alone.
        if (options->type_impression == TypeImpression::THERMIQUE) {
            QVariantList lignes;
            for (const QString& designation :
                 {QStringLiteral("TEST D'IMPRESSION"), QStringLiteral("Si vous lisez ce message,"),
                  QStringLiteral("l'imprimante fonctionne correctement.")})
                lignes << QVariantMap{{QStringLiteral("designation"), designation},
                                      {QStringLiteral("quantite"), 1},
                                      {QStringLiteral("prix"), 0},
                                      {QStringLiteral("total"), 0}};
            // Uses the flat ticket layout, with the test's date and time placed in the telephone
            // field so that they print with the shop's details.
            const QVariantMap test{
                {QStringLiteral("entreprise"),
                 QVariantMap{{QStringLiteral("nom"), QStringLiteral("PELVORPOS 360")},
                             {QStringLiteral("adresse"), QStringLiteral("Test d'impression")},
                             {QStringLiteral("telephone"), maintenant.toString(QStringLiteral("dd/MM/yyyy HH:mm"))}}},
                {QStringLiteral("numero"), QStringLiteral("TEST-001")},
                {QStringLiteral("client"), QStringLiteral("Test Client")},
                {QStringLiteral("lignes"), lignes},
                {QStringLiteral("total"), 0},
                {QStringLiteral("mode_paiement"), QStringLiteral("TEST")},
                {QStringLiteral("montant_paye"), 0},
            };
            if (ticket_printer->imprimer(test))
                return true;
            m_erreur = ticket_printer->derniere_erreur();
            return false;
        }
        // Uses the nested invoice layout that donnees_pdf reads. It needs no top-level "numero",
        // because the file is named after the test and the time.
        const QVariantMap test{
            {QStringLiteral("facture"),
             QVariantMap{{QStringLiteral("numero"), QStringLiteral("TEST-001")},
                         {QStringLiteral("date"), maintenant.toString(QStringLiteral("dd/MM/yyyy"))},
                         {QStringLiteral("total"), 0},
                         {QStringLiteral("lignes"),
                          QVariantList{QVariantMap{{QStringLiteral("designation"), QStringLiteral("Page de test - Impression OK")},
                                                   {QStringLiteral("quantite"), 1},
                                                   {QStringLiteral("prix"), 0},
                                                   {QStringLiteral("total"), 0}}}}}},
            {QStringLiteral("client"),
             QVariantMap{{QStringLiteral("nom"), QStringLiteral("Test Client")},
                         {QStringLiteral("telephone"), QString(QLatin1String(""))},
                         {QStringLiteral("adresse"), QString(QLatin1String(""))}}},
            {QStringLiteral("payment"), QVariantMap{{QStringLiteral("mode"), QStringLiteral("TEST")}, {QStringLiteral("montant"), 0}}},
        };
        const QString chemin = fichier_pdf.isEmpty()
                                   ? nom_automatique(QStringLiteral("test_impression_")
                                                     + maintenant.toString(QStringLiteral("yyyyMMdd_HHmmss"))
                                                     + QStringLiteral(".pdf"))
                                   : fichier_pdf;
        // Goes through the installed generator, so a replacement set by set_generateur_pdf also
        // serves the test page.
        return generer(test, chemin);
    } catch (const std::exception& e) {
        // The PDF's writer says why in the save's words.
        m_erreur = QString::fromUtf8(e.what());
        console_erreur(QStringLiteral("❌ Erreur test impression: "), e);
        return false;
    }
}

// These key names are the contract with the ticket layout. Amounts are copied from the sale
// without recomputing, so change and balance print as the sale recorded them.
QVariantMap PrinterController::donnees_ticket(const TicketVente& t)
{
    QVariantList lignes;
    for (const LigneImprimee& l : t.lignes)
        lignes << QVariantMap{{QStringLiteral("produit"), l.produit},
                              {QStringLiteral("quantite"), l.quantite},
                              {QStringLiteral("unite"), l.unite},
                              {QStringLiteral("prix"), l.prix},
                              {QStringLiteral("total"), l.total}};
    return QVariantMap{
        {QStringLiteral("entreprise"),
         QVariantMap{{QStringLiteral("nom"), t.entreprise.nom},
                     {QStringLiteral("adresse"), t.entreprise.adresse},
                     {QStringLiteral("telephone"), t.entreprise.telephone},
                     {QStringLiteral("email"), t.entreprise.email}}},
        {QStringLiteral("numero"), t.numero},
        {QStringLiteral("date"), t.date},
        {QStringLiteral("client"), t.client},
        {QStringLiteral("lignes"), lignes},
        {QStringLiteral("total"), t.total},
        {QStringLiteral("mode_paiement"), t.mode_paiement},
        {QStringLiteral("montant_paye"), t.montant_paye},
        {QStringLiteral("monnaie"), t.monnaie},
        {QStringLiteral("reste"), t.reste},
    };
}

QVariantMap PrinterController::donnees_facture(const FacturePdfVente& p)
{
    QVariantList lignes;
    // The product name is stored under both "produit" and "designation", so a reader of either key
    // finds it.
    for (const LigneImprimee& l : p.facture.lignes)
        lignes << QVariantMap{{QStringLiteral("produit"), l.produit},
                              {QStringLiteral("designation"), l.produit},
                              {QStringLiteral("quantite"), l.quantite},
                              {QStringLiteral("unite"), l.unite},
                              {QStringLiteral("prix"), l.prix},
                              {QStringLiteral("total"), l.total}};
    // The number appears twice on purpose of use: the top-level one names the file in the
    // dictionary form of imprimer_facture, the nested one is printed on the invoice.
    return QVariantMap{
        {QStringLiteral("numero"), p.facture.numero},
        {QStringLiteral("facture"),
         QVariantMap{{QStringLiteral("numero"), p.facture.numero},
                     {QStringLiteral("date"), p.facture.date},
                     {QStringLiteral("lignes"), lignes},
                     {QStringLiteral("total"), p.facture.total}}},
        {QStringLiteral("client"), QVariantMap{{QStringLiteral("nom"), p.client_nom}}},
        {QStringLiteral("payment"),
         QVariantMap{{QStringLiteral("mode"), p.payment_mode}, {QStringLiteral("montant"), p.payment_montant}}},
    };
}

bool PrinterController::imprimer_ticket(const TicketVente& ticket)
{
    // The converted map selects the dictionary overload, which does the reload and the error
    // handling; repeating them here would read the settings twice.
    return imprimer_ticket(donnees_ticket(ticket));
}

// Builds the invoice generator directly from the typed sale, so neither donnees_pdf nor a
// generator installed through set_generateur_pdf takes part. The path is used exactly as given,
// with no automatic name, and an empty return means failure.
QString PrinterController::imprimer_facture(const FacturePdfVente& facture, const QString& fichier)
{
    m_erreur.clear();
    try {
        recharger_parametres();
        FacturePDFGenerator generateur(DonneesFacturePdf::depuis_vente(facture), fichier);
        const docs::Resultat r = generateur.generate();
        if (r.ok)
            return fichier;
        m_erreur = r.message;
    } catch (const std::exception& e) {
        m_erreur = QString::fromUtf8(e.what());
    }
    // Both failures meet here, a refused result and an exception, with m_erreur already set;
    // success has returned above.
    platform::console(QStringLiteral("❌ Erreur génération facture: ") + m_erreur);
    return QString();
}
