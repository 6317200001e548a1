#include "ui/widgets/produits/excel_import_widget.h"

#include "core/controllers/produit_controllers.h"
#include "core/db/models/formats.h"
#include "core/platform/console.h"
#include "core/utils/devise_utils.h"
#include "core/utils/texte_saisi.h"
#include "core/utils/xlsx_lecteur.h"
#include "ui/widgets/boite_texte.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QStringList kColonnes{QStringLiteral("nom"),        QStringLiteral("categorie"), QStringLiteral("unite_base"),
                            QStringLiteral("prix_unitaire"), QStringLiteral("code_bar"),  QStringLiteral("quantite")};

// A number cell ("750", "1.5E3") or a typed amount ("1 500", "750,5").
std::optional<double> nombre(const QString& texte)
{
    const QString t = texte.trimmed();
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok && std::isfinite(v))
        return v;
    const MontantLu lu = lire_montant(t);
    return lu.valeur;
}

} // namespace

std::vector<LigneImport> ExcelImporter::lire_lignes(const QString& chemin, QString* erreur)
{
    QString raison;
    const auto feuille = xlsx::lire_premiere_feuille(chemin, &raison);
    if (!feuille) {
        platform::console(QStringLiteral("❌ Fichier Excel illisible: ") + raison);
        if (erreur)
            *erreur = QStringLiteral("Fichier Excel illisible");
        return {};
    }
    if (feuille->lignes.empty()) {
        if (erreur)
            *erreur = QStringLiteral("Le fichier ne contient aucune ligne");
        return {};
    }
    // Header row: column names, case and spaces ignored.
    QHash<QString, int> index;
    const xlsx::Ligne& entete = feuille->lignes.front();
    for (auto it = entete.cellules.cbegin(); it != entete.cellules.cend(); ++it)
        index.insert(it.value().trimmed().toLower(), it.key());
    for (const QString& requise : {QStringLiteral("nom"), QStringLiteral("prix_unitaire")})
        if (!index.contains(requise)) {
            if (erreur)
                *erreur = QStringLiteral("Colonne « %1 » absente de la première ligne").arg(requise);
            return {};
        }
    const auto valeur = [&](const xlsx::Ligne& l, const QString& col) {
        return index.contains(col) ? l.cellule(index.value(col)).trimmed() : QString();
    };
    // A name, a category, a unit or a barcode is stored as a form stores it.
    const auto texte = [&](const xlsx::Ligne& l, const QString& col) { return lire_texte(valeur(l, col)); };

    std::vector<LigneImport> out;
    for (size_t i = 1; i < feuille->lignes.size(); ++i) {
        const xlsx::Ligne& l = feuille->lignes[i];
        LigneImport li;
        li.numero = l.numero;
        const QString nom = texte(l, QStringLiteral("nom"));
        li.nom = nom;
        li.categorie = texte(l, QStringLiteral("categorie"));
        const auto prix = nombre(valeur(l, QStringLiteral("prix_unitaire")));
        const QString texte_quantite = valeur(l, QStringLiteral("quantite"));
        const auto quantite = texte_quantite.isEmpty() ? std::optional<double>(0.0) : nombre(texte_quantite);
        if (nom.isEmpty())
            li.refus = QStringLiteral("Ligne %1 : nom manquant").arg(l.numero);
        else if (!prix || !(*prix > 0))
            li.refus = QStringLiteral("Ligne %1 : prix invalide").arg(l.numero);
        else if (!quantite || *quantite < 0)
            li.refus = QStringLiteral("Ligne %1 : quantité invalide").arg(l.numero);
        if (li.refus.isEmpty()) {
            QString unite = texte(l, QStringLiteral("unite_base"));
            if (unite.isEmpty())
                unite = QStringLiteral("Unité");
            li.produit = {{QStringLiteral("nom"), nom},
                          {QStringLiteral("categorie"), li.categorie},
                          {QStringLiteral("unite_base"), unite},
                          {QStringLiteral("prix_unitaire"), *prix},
                          {QStringLiteral("code_bar"), texte(l, QStringLiteral("code_bar"))},
                          {QStringLiteral("chemin_image"), QString()},
                          {QStringLiteral("sous_unites"), QVariantList()}};
            if (*quantite > 0)
                li.produit.insert(
                    QStringLiteral("stock_data"),
                    QVariantMap{{QStringLiteral("lignes_stock"),
                                 QVariantList{QVariantMap{{QStringLiteral("quantite"), *quantite},
                                                          {QStringLiteral("quantite_base"), *quantite},
                                                          {QStringLiteral("unite"), unite},
                                                          {QStringLiteral("prix_unitaire"), *prix}}}}});
        }
        out.push_back(li);
    }
    if (erreur)
        erreur->clear();
    return out;
}

ExcelImporter::ExcelImporter(QWidget* parent, produit_controllers::ProduitController* controller,
                             const QString& chemin)
    : QWidget(parent), m_controller(controller), m_chemin(chemin)
{
    m_lignes = lire_lignes(chemin, &m_erreur);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(16, 16, 16, 16);
    auto* titre = new QLabel(QStringLiteral("📥 Import de produits : ") + QFileInfo(chemin).fileName(), this);
    titre->setStyleSheet(QStringLiteral("QWidget { font-size: 16px; font-weight: 600; color: #1e293b; }"));
    l->addWidget(titre);

    int valides = 0;
    for (const auto& li : m_lignes)
        if (li.refus.isEmpty())
            ++valides;
    auto* info = new QLabel(this);
    if (!m_erreur.isEmpty()) {
        info->setText(m_erreur);
        info->setStyleSheet(QStringLiteral("QWidget { color: #dc2626; font-size: 13px; font-weight: 600; }"));
    } else {
        info->setText(QStringLiteral("%1 ligne(s) lue(s), %2 prête(s) à importer").arg(m_lignes.size()).arg(valides));
        info->setStyleSheet(QStringLiteral("QWidget { color: #64748b; font-size: 13px; }"));
    }
    l->addWidget(info);

    apercu = new QTableWidget(int(m_lignes.size()), 6, this);
    apercu->setHorizontalHeaderLabels({QStringLiteral("Ligne"), QStringLiteral("Nom"), QStringLiteral("Catégorie"),
                                       QStringLiteral("Unité"), QStringLiteral("Prix"), QStringLiteral("État")});
    apercu->verticalHeader()->setVisible(false);
    apercu->setEditTriggers(QAbstractItemView::NoEditTriggers);
    apercu->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    apercu->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch);
    int r = 0;
    for (const auto& li : m_lignes) {
        const auto& p = li.produit;
        apercu->setItem(r, 0, new QTableWidgetItem(QString::number(li.numero)));
        apercu->setItem(r, 1, new QTableWidgetItem(li.nom));
        apercu->setItem(r, 2, new QTableWidgetItem(li.categorie));
        apercu->setItem(r, 3, new QTableWidgetItem(p.value(QStringLiteral("unite_base")).toString()));
        apercu->setItem(r, 4, new QTableWidgetItem(li.refus.isEmpty()
                                                       ? grouped_comma(p.value(QStringLiteral("prix_unitaire")).toDouble())
                                                       : QString()));
        auto* etat = new QTableWidgetItem(li.refus.isEmpty() ? QStringLiteral("✅ Prêt") : QStringLiteral("❌ ") + li.refus);
        etat->setForeground(QColor(li.refus.isEmpty() ? QStringLiteral("#059669") : QStringLiteral("#dc2626")));
        apercu->setItem(r, 5, etat);
        ++r;
    }
    l->addWidget(apercu, 1);

    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    btn_annuler = new QPushButton(QStringLiteral("Annuler"), this);
    btn_importer = new QPushButton(QStringLiteral("Importer %1 produit(s)").arg(valides), this);
    btn_importer->setEnabled(valides > 0);
    btn_importer->setStyleSheet(QStringLiteral("QPushButton { background-color: #004a8d; color: white; border: none; "
                                               "border-radius: 4px; padding: 8px 16px; font-weight: 600; } "
                                               "QPushButton:disabled { background-color: #94a3b8; }"));
    boutons->addWidget(btn_annuler);
    boutons->addWidget(btn_importer);
    l->addLayout(boutons);
    connect(btn_annuler, &QPushButton::clicked, this, &ExcelImporter::import_finished);
    connect(btn_importer, &QPushButton::clicked, this, &ExcelImporter::importer);
}

void ExcelImporter::importer()
{
    if (!m_erreur.isEmpty()) {
        boite::critical(this, QStringLiteral("Erreur"), m_erreur);
        emit import_finished();
        return;
    }
    btn_importer->setEnabled(false);
    int crees = 0;
    QStringList refus;
    for (const auto& li : m_lignes) {
        if (!li.refus.isEmpty()) {
            refus << li.refus;
            continue;
        }
        if (m_controller && m_controller->ajouter(li.produit))
            ++crees;
        else
            refus << QStringLiteral("Ligne %1 : le produit n'a pas été enregistré").arg(li.numero);
    }
    m_resume = QStringLiteral("✅ %1 produit(s) importé(s)").arg(crees);
    if (!refus.isEmpty())
        m_resume += QStringLiteral("\n\n❌ %1 ligne(s) refusée(s) :\n").arg(refus.size()) + refus.join(QLatin1Char('\n'));
    platform::console(m_resume);
    boite::information(this, QStringLiteral("Import terminé"), m_resume);
    emit import_finished();
}
