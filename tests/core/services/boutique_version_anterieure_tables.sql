-- The tables of a shop file as the program made them on 24 December 2026
-- (commit fcf420a): its table registry's declarations, then its books'
-- store's, read back from sqlite_master, and the journals every start
-- wrote. The chart of accounts, which every start imports into an empty
-- table, is left out. A fixture of that version, or of a later one with
-- its own tables added, is run after it.

CREATE TABLE "utilisateurs" (
	"id" INTEGER NOT NULL PRIMARY KEY,
	"login" VARCHAR(50) NOT NULL UNIQUE,
	"email" VARCHAR(100) NOT NULL UNIQUE,
	"password_hash" VARCHAR(128) NOT NULL,
	"nom" VARCHAR(100),
	"role" VARCHAR(20),
	"actif" BOOLEAN,
	"derniere_connexion" DATETIME,
	"date_creation" DATETIME
);
CREATE TABLE "parametres" (
	"id" INTEGER NOT NULL PRIMARY KEY,
	"categorie" VARCHAR(50) NOT NULL,
	"cle" VARCHAR(50) NOT NULL,
	"valeur" TEXT,
	"type_donnee" VARCHAR(20),
	"description" VARCHAR(255),
	"date_modification" DATETIME,
	CONSTRAINT "unique_categorie_cle" UNIQUE ("categorie", "cle")
);
CREATE TABLE "Clients" (
	"ID_Client" INTEGER NOT NULL PRIMARY KEY,
	"Nom" VARCHAR(100) NOT NULL,
	"Telephone" VARCHAR(20),
	"Adresse" VARCHAR(255),
	"Email" VARCHAR(100),
	"DateCreation" VARCHAR DEFAULT (datetime('now')),
	"DateModification" VARCHAR,
	"solde_dette" FLOAT,
	CONSTRAINT "email_format" CHECK (Email LIKE '%@%.%' OR Email IS NULL)
);
CREATE TABLE "Fournisseurs" (
	"ID_Fournisseur" INTEGER NOT NULL PRIMARY KEY,
	"Nom_Fournisseur" VARCHAR(100) NOT NULL,
	"Telephone" VARCHAR(20),
	"Contact" VARCHAR(100),
	"Email" VARCHAR(100),
	"Adresse" TEXT,
	"DateCreation" DATETIME DEFAULT CURRENT_TIMESTAMP,
	"DateModification" DATETIME,
	"solde_dette" FLOAT
);
CREATE TABLE "produit" (
	"id" INTEGER NOT NULL PRIMARY KEY,
	"nom" VARCHAR(200) NOT NULL,
	"categorie" VARCHAR(100),
	"code_barre" VARCHAR(100) UNIQUE,
	"prix_unitaire" FLOAT,
	"prix_achat" FLOAT,
	"unite_base" VARCHAR(20),
	"quantite_base" FLOAT,
	"stock_min" FLOAT,
	"stock_max" FLOAT,
	"gestion_stock" BOOLEAN,
	"gestion_sous_unites" BOOLEAN,
	"gestion_lots" BOOLEAN,
	"chemin_image" VARCHAR(500),
	"actif" BOOLEAN,
	"description" TEXT,
	"date_creation" DATETIME
);
CREATE INDEX "ix_produit_nom" ON "produit" ("nom");
CREATE TABLE "sous_unite" (
	"id" INTEGER NOT NULL PRIMARY KEY,
	"produit_id" INTEGER,
	"nom" VARCHAR(50) NOT NULL,
	"facteur" FLOAT NOT NULL,
	"prix" FLOAT,
	FOREIGN KEY("produit_id") REFERENCES "produit" ("id") ON DELETE CASCADE
);
CREATE TABLE "lot" (
	"id" INTEGER NOT NULL PRIMARY KEY,
	"produit_id" INTEGER NOT NULL,
	"numero" VARCHAR(50) NOT NULL,
	"quantite" FLOAT,
	"date_peremption" DATE,
	"date_entree" DATE,
	"fournisseur" VARCHAR(100),
	FOREIGN KEY("produit_id") REFERENCES "produit" ("id") ON DELETE CASCADE
);
CREATE INDEX "ix_lot_peremption_quantite" ON "lot" ("date_peremption", "quantite");
CREATE TABLE "Factures" (
	"ID_Facture" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
	"ID_Client" INTEGER,
	"ID_Fournisseur" INTEGER,
	"utilisateur_id" INTEGER,
	"Type_Facture" VARCHAR(10) NOT NULL,
	"Date_Facture" VARCHAR DEFAULT CURRENT_TIMESTAMP,
	"Total_Montant" FLOAT NOT NULL,
	"Montant_Paye" FLOAT,
	"numero_facture_fournisseur" VARCHAR(50),
	CONSTRAINT "type_facture_valide" CHECK (Type_Facture IN ('ACHAT', 'VENTE')),
	FOREIGN KEY("ID_Client") REFERENCES "Clients" ("ID_Client"),
	FOREIGN KEY("ID_Fournisseur") REFERENCES "Fournisseurs" ("ID_Fournisseur"),
	FOREIGN KEY("utilisateur_id") REFERENCES "utilisateurs" ("id")
);
CREATE INDEX "ix_Factures_ID_Client" ON "Factures" ("ID_Client");
CREATE INDEX "ix_Factures_type_date" ON "Factures" ("Type_Facture", "Date_Facture", "Total_Montant");
CREATE INDEX "ix_Factures_historique" ON "Factures" ("Type_Facture", "Date_Facture");
CREATE INDEX "ix_Factures_fournisseur_date" ON "Factures" ("ID_Fournisseur", "Date_Facture");
CREATE TABLE "Lignes_Facture" (
	"id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
	"id_facture" INTEGER NOT NULL,
	"id_produit" INTEGER NOT NULL,
	"Type_unite" VARCHAR(10),
	"quantite" FLOAT NOT NULL,
	"prix_unitaire" FLOAT,
	"Montant" FLOAT,
	"total" FLOAT NOT NULL,
	FOREIGN KEY("id_facture") REFERENCES "Factures" ("ID_Facture") ON DELETE CASCADE,
	FOREIGN KEY("id_produit") REFERENCES "produit" ("id") ON DELETE CASCADE
);
CREATE INDEX "ix_Lignes_Facture_produit_unite" ON "Lignes_Facture" ("id_produit", "Type_unite", "id_facture", "quantite", "total");
CREATE INDEX "ix_Lignes_Facture_facture" ON "Lignes_Facture" ("id_facture", "id_produit", "total");
CREATE TABLE "depenses" (
	"id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
	"beneficiaire" VARCHAR(200),
	"categorie" VARCHAR(100) NOT NULL,
	"description" TEXT NOT NULL,
	"montant" FLOAT NOT NULL,
	"date_depense" DATE NOT NULL DEFAULT CURRENT_DATE,
	"mode_paiement" VARCHAR(50),
	"date_creation" DATETIME DEFAULT CURRENT_TIMESTAMP
);
CREATE INDEX "ix_depenses_date_categorie_montant" ON "depenses" ("date_depense", "categorie", "montant");
CREATE INDEX "ix_depenses_categorie_date_montant" ON "depenses" ("categorie", "date_depense", "montant");
CREATE TABLE "mouvements_stock" (
	"id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
	"produit_id" INTEGER NOT NULL,
	"type_mouvement" VARCHAR(20) NOT NULL,
	"quantite" FLOAT NOT NULL,
	"unite" VARCHAR(20) NOT NULL,
	"quantite_base" FLOAT NOT NULL,
	"stock_avant" FLOAT NOT NULL,
	"stock_apres" FLOAT NOT NULL,
	"prix_unitaire" FLOAT,
	"reference" VARCHAR(100),
	"motif" TEXT,
	"utilisateur" VARCHAR(100),
	"date_mouvement" DATETIME DEFAULT CURRENT_TIMESTAMP,
	FOREIGN KEY("produit_id") REFERENCES "produit" ("id") ON DELETE CASCADE
);
CREATE INDEX "ix_mouvements_stock_produit_date" ON "mouvements_stock" ("produit_id", "date_mouvement");
CREATE TABLE "paiements_clients" (
	"id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
	"client_id" INTEGER NOT NULL,
	"facture_id" INTEGER,
	"montant" FLOAT NOT NULL,
	"mode_paiement" VARCHAR(50),
	"date_paiement" DATE,
	"reference" VARCHAR(100),
	"description" TEXT,
	"utilisateur_id" INTEGER,
	"date_creation" DATE,
	FOREIGN KEY("client_id") REFERENCES "Clients" ("ID_Client"),
	FOREIGN KEY("facture_id") REFERENCES "Factures" ("ID_Facture"),
	FOREIGN KEY("utilisateur_id") REFERENCES "utilisateurs" ("id")
);
CREATE INDEX "ix_paiements_clients_client_id" ON "paiements_clients" ("client_id");
CREATE TABLE "paiements_fournisseurs" (
	"id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
	"fournisseur_id" INTEGER NOT NULL,
	"facture_id" INTEGER,
	"montant" FLOAT NOT NULL,
	"mode_paiement" VARCHAR(50),
	"date_paiement" DATE,
	"reference" VARCHAR(100),
	"description" TEXT,
	"utilisateur_id" INTEGER,
	"date_creation" DATE,
	FOREIGN KEY("fournisseur_id") REFERENCES "Fournisseurs" ("ID_Fournisseur"),
	FOREIGN KEY("facture_id") REFERENCES "Factures" ("ID_Facture"),
	FOREIGN KEY("utilisateur_id") REFERENCES "utilisateurs" ("id")
);
CREATE TABLE "annulations_paiements_clients" (
	"id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
	"paiement_id" INTEGER NOT NULL UNIQUE,
	"client_id" INTEGER NOT NULL,
	"facture_id" INTEGER,
	"montant" FLOAT NOT NULL,
	"mode_paiement" VARCHAR(50),
	"date_annulation" VARCHAR NOT NULL
);
CREATE TABLE "mouvements_caisse" (
	"id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
	"type_mouvement" VARCHAR(10) NOT NULL,
	"date" DATETIME NOT NULL,
	"montant" FLOAT NOT NULL,
	"motif" TEXT,
	"mode_paiement" VARCHAR(50),
	"reference" VARCHAR(100),
	"utilisateur_id" INTEGER,
	"fond_initial" BOOLEAN NOT NULL
);
CREATE INDEX "ix_mouvements_caisse_date" ON "mouvements_caisse" ("date");
CREATE INDEX "ix_mouvements_caisse_fond_date" ON "mouvements_caisse" ("fond_initial", "date");
CREATE TABLE "transactions" (
	"id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
	"date_transaction" DATE NOT NULL,
	"type_transaction" VARCHAR(20) NOT NULL,
	"categorie" VARCHAR(100),
	"montant" FLOAT NOT NULL,
	"mode_paiement" VARCHAR(50),
	"description" TEXT,
	"reference" VARCHAR(100),
	"ref_table" VARCHAR(50),
	"ref_id" INTEGER,
	"statut" VARCHAR(20),
	"utilisateur" VARCHAR(100)
);
CREATE INDEX "ix_transactions_date_transaction" ON "transactions" ("date_transaction");
CREATE INDEX "ix_transactions_ref_id" ON "transactions" ("ref_id");
CREATE TABLE comptes (
	code VARCHAR(10) NOT NULL,
	libelle VARCHAR(255) NOT NULL,
	nature VARCHAR(20) NOT NULL,
	sens VARCHAR(10) NOT NULL,
	parent VARCHAR(10),
	niveau INTEGER,
	type VARCHAR(20),
	est_mouvement BOOLEAN,
	categorie VARCHAR(20),
	actif BOOLEAN,
	PRIMARY KEY (code)
);
CREATE TABLE exercices (
	code VARCHAR(10) NOT NULL,
	date_debut DATE NOT NULL,
	date_fin DATE NOT NULL,
	cloture BOOLEAN,
	date_cloture DATE,
	PRIMARY KEY (code)
);
CREATE TABLE tiers (
	code VARCHAR(50) NOT NULL,
	nom VARCHAR(255) NOT NULL,
	type VARCHAR(20) NOT NULL,
	compte VARCHAR(10) NOT NULL,
	adresse TEXT,
	telephone VARCHAR(50),
	email VARCHAR(100),
	identifiant_fiscal VARCHAR(100),
	actif BOOLEAN,
	PRIMARY KEY (code)
);
CREATE TABLE journaux (
	code VARCHAR(5) NOT NULL,
	libelle VARCHAR(100) NOT NULL,
	type_journal VARCHAR(20) NOT NULL,
	actif BOOLEAN,
	PRIMARY KEY (code)
);
CREATE TABLE ecritures (
	id UUID NOT NULL,
	date DATE NOT NULL,
	libelle VARCHAR(255) NOT NULL,
	journal VARCHAR(5) NOT NULL,
	piece VARCHAR(50),
	date_creation DATE NOT NULL,
	PRIMARY KEY (id)
);
CREATE TABLE lignes_ecriture (
	id INTEGER NOT NULL,
	ecriture_id UUID NOT NULL,
	compte VARCHAR(10) NOT NULL,
	debit NUMERIC(15, 0),
	credit NUMERIC(15, 0),
	libelle VARCHAR(255),
	PRIMARY KEY (id),
	FOREIGN KEY(ecriture_id) REFERENCES ecritures (id) ON DELETE CASCADE
);
CREATE INDEX ix_lignes_ecriture_ecriture_id ON lignes_ecriture (ecriture_id);
CREATE INDEX ix_ecritures_piece ON ecritures (piece);

INSERT INTO journaux (code, libelle, type_journal, actif) VALUES
    ('AC', 'Achats', 'ACHATS', 1), ('VN', 'Ventes', 'VENTES', 1), ('BQ', 'Banque', 'BANQUE', 1),
    ('CA', 'Caisse', 'CAISSE', 1), ('OD', 'Opérations Diverses', 'OD', 1);
