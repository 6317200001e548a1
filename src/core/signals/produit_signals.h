/*
 * Declares three independent groups of signals, without state or logic, for the catalogue, its
 * categories and the stock. Their arguments are Qt's own types, so queued delivery needs no
 * registration.
 */
#pragma once
// Products, categories and stock movements.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class ProduitSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void produit_ajoute(const QVariantMap& produit);
    void produit_modifie(const QVariantMap& produit);
    // Carries a plain string, where the added and modified signals carry a map.
    void produit_supprime(const QString& produit);
    // A product's stock, in whole base units (the fraction cut off).
    void stock_modifie(qint64 produit_id, qint64 stock);
    void stock_faible(const QVariantMap& produit);
    void recherche_effectuee(const QVariantList& resultats);
};

class CategorieSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void categorie_ajoutee(const QString& categorie);
    void categorie_supprimee(const QString& categorie);
    // Both names travel, so a listener can find its entry under the old one and relabel it.
    void categorie_modifiee(const QString& ancienne, const QString& nouvelle);
};

class StockSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void mouvement_enregistre(const QVariantMap& mouvement);
    void mouvement_annule(qint64 mouvement_id);
    void inventaire_debute();
    void inventaire_termine(const QVariantMap& resultat);
};
