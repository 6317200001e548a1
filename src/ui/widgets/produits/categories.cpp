/*
 * Holds the built-in category names with their icon names, in one ordered table that the two other
 * functions derive from. CATEGORIES_LIST() copies out the names in table order, and icone() looks
 * a name up in a hash built from the same pairs. Each of the three structures is a function-local
 * static, built on the first call and kept until the program ends. A category is therefore added
 * or renamed in the table alone, and the list and the lookup follow at the next start.
 */
#include "ui/widgets/produits/categories.h"

#include <QHash>

namespace categories {

// The table is a vector and not a map because its order is meaningful: CATEGORIES_LIST() passes it
// on as it stands. Names must stay unique, since icone() uses them as keys. Icons may repeat:
// "Jardinage", "Fleurs" and "Graines" share fa5s.seedling, so an icon cannot be turned back into
// one category.
const std::vector<std::pair<QString, QString>>& CATEGORIES()
{
    // Built on the first call, which C++ guarantees happens once even with several threads
    // calling. Being inside a function, it is ready for whoever asks, static objects of other
    // source files included. The icon names carry their set as a prefix (fa5s, fa6s or mdi6),
    // which is part of the name and must be kept in a new row.
    static const std::vector<std::pair<QString, QString>> table{
        {QStringLiteral("Alimentation"), QStringLiteral("fa5s.apple-alt")},
        {QStringLiteral("Boissons"), QStringLiteral("fa5s.wine-bottle")},
        {QStringLiteral("Épicerie"), QStringLiteral("fa5s.shopping-basket")},
        {QStringLiteral("Fruits & Légumes"), QStringLiteral("fa5s.carrot")},
        {QStringLiteral("Produits Laitiers"), QStringLiteral("fa5s.cheese")},
        {QStringLiteral("Viandes & Poissons"), QStringLiteral("fa5s.drumstick-bite")},
        {QStringLiteral("Boulangerie"), QStringLiteral("fa5s.bread-slice")},
        {QStringLiteral("Surgelés"), QStringLiteral("fa5s.snowflake")},
        {QStringLiteral("Hygiène"), QStringLiteral("fa5s.soap")},
        {QStringLiteral("Entretien"), QStringLiteral("fa5s.broom")},
        {QStringLiteral("Électronique"), QStringLiteral("fa5s.plug")},
        {QStringLiteral("Jardinage"), QStringLiteral("fa5s.seedling")},
        {QStringLiteral("Bricolage"), QStringLiteral("fa5s.tools")},
        {QStringLiteral("Vêtements"), QStringLiteral("fa5s.tshirt")},
        {QStringLiteral("Chaussures"), QStringLiteral("fa5s.shoe-prints")},
        {QStringLiteral("Accessoires"), QStringLiteral("fa5s.glasses")},
        {QStringLiteral("Meubles"), QStringLiteral("fa5s.chair")},
        {QStringLiteral("Décoration"), QStringLiteral("fa5s.palette")},
        {QStringLiteral("Literie"), QStringLiteral("fa5s.bed")},
        {QStringLiteral("Électroménager"), QStringLiteral("fa5s.blender")},
        {QStringLiteral("Jouets"), QStringLiteral("fa5s.gamepad")},
        {QStringLiteral("Livres"), QStringLiteral("fa5s.book")},
        {QStringLiteral("Fournitures Bureau"), QStringLiteral("fa5s.pencil-alt")},
        {QStringLiteral("Beauté"), QStringLiteral("fa5s.palette")},
        {QStringLiteral("Parfumerie"), QStringLiteral("fa5s.spray-can")},
        {QStringLiteral("Pharmacie"), QStringLiteral("fa5s.pills")},
        {QStringLiteral("Animalerie"), QStringLiteral("fa5s.paw")},
        {QStringLiteral("Auto-Moto"), QStringLiteral("fa5s.car")},
        {QStringLiteral("Sport"), QStringLiteral("fa5s.dumbbell")},
        {QStringLiteral("Loisirs"), QStringLiteral("fa5s.theater-masks")},
        {QStringLiteral("Informatique"), QStringLiteral("fa5s.laptop")},
        {QStringLiteral("Téléphonie"), QStringLiteral("fa5s.mobile-alt")},
        {QStringLiteral("Photo"), QStringLiteral("fa5s.camera")},
        {QStringLiteral("Bijoux"), QStringLiteral("fa5s.gem")},
        {QStringLiteral("Montres"), QStringLiteral("fa5s.clock")},
        {QStringLiteral("Art"), QStringLiteral("fa5s.paint-brush")},
        {QStringLiteral("Musique"), QStringLiteral("fa5s.music")},
        {QStringLiteral("Instruments"), QStringLiteral("fa5s.guitar")},
        {QStringLiteral("Bébé"), QStringLiteral("fa5s.baby")},
        {QStringLiteral("Matériel Médical"), QStringLiteral("fa5s.stethoscope")},
        {QStringLiteral("Bâtiment"), QStringLiteral("fa5s.hard-hat")},
        {QStringLiteral("Outillage"), QStringLiteral("fa5s.wrench")},
        {QStringLiteral("Plomberie"), QStringLiteral("fa5s.faucet")},
        {QStringLiteral("Électricité"), QStringLiteral("fa5s.bolt")},
        {QStringLiteral("Peinture"), QStringLiteral("fa5s.fill-drip")},
        {QStringLiteral("Quincaillerie"), QStringLiteral("fa5s.hammer")},
        {QStringLiteral("Climatisation"), QStringLiteral("fa5s.fan")},
        {QStringLiteral("Chauffage"), QStringLiteral("fa5s.thermometer-half")},
        {QStringLiteral("Piscine"), QStringLiteral("fa5s.swimming-pool")},
        {QStringLiteral("Cuisine"), QStringLiteral("fa5s.utensils")},
        {QStringLiteral("Ustensiles"), QStringLiteral("fa5s.utensil-spoon")},
        {QStringLiteral("Vaisselle"), QStringLiteral("fa5s.concierge-bell")},
        {QStringLiteral("Arts de la Table"), QStringLiteral("fa5s.table")},
        {QStringLiteral("Linge de Maison"), QStringLiteral("fa5s.tshirt")},
        {QStringLiteral("Luminaires"), QStringLiteral("fa5s.lightbulb")},
        {QStringLiteral("Sécurité"), QStringLiteral("fa5s.shield-alt")},
        {QStringLiteral("High-Daru"), QStringLiteral("fa5s.robot")},
        {QStringLiteral("Gaming"), QStringLiteral("fa5s.gamepad")},
        {QStringLiteral("Vins & Spiritueux"), QStringLiteral("fa5s.wine-glass-alt")},
        {QStringLiteral("Cigares"), QStringLiteral("fa5s.smoking")},
        {QStringLiteral("Fleurs"), QStringLiteral("fa5s.seedling")},
        {QStringLiteral("Plantes"), QStringLiteral("fa5s.leaf")},
        {QStringLiteral("Graines"), QStringLiteral("fa5s.seedling")},
        {QStringLiteral("Engrais"), QStringLiteral("fa5s.recycle")},
        {QStringLiteral("Outils Jardin"), QStringLiteral("fa5s.tools")},
        {QStringLiteral("Mobilier Jardin"), QStringLiteral("fa5s.umbrella-beach")},
        {QStringLiteral("Pesticides"), QStringLiteral("fa5s.biohazard")},
        {QStringLiteral("Terrasses"), QStringLiteral("fa5s.tree")},
        {QStringLiteral("Barbecues"), QStringLiteral("fa5s.fire")},
        {QStringLiteral("Pâtes & Riz"), QStringLiteral("fa6s.wheat-awn")},
        {QStringLiteral("Conserves"), QStringLiteral("fa6s.jar")},
        {QStringLiteral("Condiments"), QStringLiteral("fa5s.mortar-pestle")},
        {QStringLiteral("Sauces"), QStringLiteral("fa5s.fill-drip")},
        {QStringLiteral("Soupes"), QStringLiteral("fa6s.bowl-food")},
        {QStringLiteral("Céréales"), QStringLiteral("fa6s.wheat-awn")},
        {QStringLiteral("Biscuits"), QStringLiteral("fa5s.cookie")},
        {QStringLiteral("Chocolats"), QStringLiteral("fa5s.candy-cane")},
        {QStringLiteral("Confiseries"), QStringLiteral("fa5s.candy-cane")},
        {QStringLiteral("Glaces"), QStringLiteral("fa5s.ice-cream")},
        {QStringLiteral("Café"), QStringLiteral("fa5s.coffee")},
        {QStringLiteral("Thé"), QStringLiteral("fa5s.mug-hot")},
        {QStringLiteral("Infusions"), QStringLiteral("fa5s.mug-hot")},
        {QStringLiteral("Jus"), QStringLiteral("fa5s.wine-bottle")},
        {QStringLiteral("Sodas"), QStringLiteral("fa5s.wine-bottle")},
        {QStringLiteral("Eaux"), QStringLiteral("fa5s.water")},
        {QStringLiteral("Bières"), QStringLiteral("fa5s.beer")},
        {QStringLiteral("Apéritifs"), QStringLiteral("fa5s.cocktail")},
        {QStringLiteral("Cocktails"), QStringLiteral("fa5s.cocktail")},
        {QStringLiteral("Lait"), QStringLiteral("fa5s.wine-bottle")},
        {QStringLiteral("Yaourts"), QStringLiteral("fa5s.wine-bottle")},
        {QStringLiteral("Fromages"), QStringLiteral("fa5s.cheese")},
        {QStringLiteral("Œufs"), QStringLiteral("fa5s.egg")},
        {QStringLiteral("Beurres"), QStringLiteral("fa5s.cheese")},
        {QStringLiteral("Crèmes"), QStringLiteral("fa5s.wine-bottle")},
        {QStringLiteral("Desserts"), QStringLiteral("fa5s.birthday-cake")},
        {QStringLiteral("Charcuteries"), QStringLiteral("fa5s.drumstick-bite")},
        {QStringLiteral("Volailles"), QStringLiteral("fa5s.drumstick-bite")},
        {QStringLiteral("Bœuf"), QStringLiteral("fa5s.drumstick-bite")},
        {QStringLiteral("Porc"), QStringLiteral("fa5s.drumstick-bite")},
        {QStringLiteral("Agneau"), QStringLiteral("fa5s.drumstick-bite")},
        {QStringLiteral("Poissons"), QStringLiteral("fa5s.fish")},
        {QStringLiteral("Crustacés"), QStringLiteral("fa5s.fish")},
        {QStringLiteral("Fruits de Mer"), QStringLiteral("fa5s.fish")},
        {QStringLiteral("Plats Préparés"), QStringLiteral("fa5s.utensils")},
        {QStringLiteral("Pains"), QStringLiteral("fa5s.bread-slice")},
        {QStringLiteral("Pâtisseries"), QStringLiteral("fa5s.birthday-cake")},
        {QStringLiteral("Viennoiseries"), QStringLiteral("mdi6.food-croissant")},
    };
    // A reference to the one table: callers may keep it while the program runs, and nothing is
    // copied.
    return table;
}

// Gives the names without their icons, for callers that need a plain string list. Position i here
// is position i in CATEGORIES(), so an index found in one is valid in the other.
const QStringList& CATEGORIES_LIST()
{
    // A lambda called on the spot fills the list, which lets the static be const and be filled a
    // single time. It calls CATEGORIES(), which builds the table first if nobody has asked for it
    // yet.
    static const QStringList noms = [] {
        QStringList l;
        // Inside the loop `icone` is the pair's second half and hides the function of that name;
        // only `nom` is used.
        for (const auto& [nom, icone] : CATEGORIES())
            l << nom;
        return l;
    }();
    return noms;
}

// An exact lookup: "Café" gives fa5s.coffee, while "café", "Cafe" or "Café " with a trailing space
// gives none. A category the user typed in may well be absent from the table, so callers must
// handle the empty result.
std::optional<QString> icone(const QString& nom)
{
    // The hash spares a walk through the whole table at each lookup. It has no order of its own,
    // which is why the list of names is taken from the vector and not from its keys.
    static const QHash<QString, QString> index = [] {
        QHash<QString, QString> h;
        // insert() replaces the value of a key already present: if a name stood twice in the
        // table, the later icon would win here while CATEGORIES_LIST() would show the name twice.
        for (const auto& [n, i] : CATEGORIES())
            h.insert(n, i);
        return h;
    }();
    // One search both tests and fetches. The end iterator marks an unknown name, which value()
    // would have blurred into an empty icon name.
    const auto it = index.constFind(nom);
    if (it == index.constEnd())
        return std::nullopt;
    // The caller gets its own QString; it shares the characters with the index, so the copy is
    // cheap.
    return *it;
}

} // namespace categories
