#pragma once
// The category names of the category page, kept in memory only: five names
// at construction, then additions and removals for as long as the
// controller lives. Names compare exactly (case and spaces count).
#include <QObject>
#include <QString>
#include <QStringList>

class CategorieController : public QObject {
    Q_OBJECT
public:
    explicit CategorieController(QObject* parent = nullptr);

    // A sorted copy (code-point order: "Pâtisserie" after "Pain").
    QStringList get_all() const;
    // An empty name is refused silently; a present one with error_occurred.
    bool ajouter(const QString& nom);
    bool supprimer(const QString& nom);

signals:
    void categorie_ajoutee(const QString& nom);
    void categorie_supprimee(const QString& nom);
    void data_changed();
    void error_occurred(const QString& message);

private:
    QStringList categories;
};
