-- A shop file as the program left it on 27 December 2026 (commit 9aff097):
-- the till took every sale and purchase paid in a drawer mode, a payment on
-- a customer's whole debt kept its shares (parts_paiements_clients), but an
-- invoice kept neither its mode nor the part paid when it was recorded
-- (reglements_factures) and a payment on a supplier's whole debt no share.
-- The tables are what that version's declarations made (its table registry,
-- then its books' store, read back from sqlite_master); the chart of
-- accounts, which every start imports into an empty table, is left out.
--
-- Its last two days, recorded with the books off: on 26 December a sale
-- and a purchase from Sahel Distribution in each mode, the walk-in customer
-- paying cash (#1, 5,000), by bank (#2, 12,600) and by mobile money (#3,
-- 3,500), Awa Diallo on credit (#4, 4,000) and on partial credit (#5, 6,000,
-- 1,500 down in cash); purchases in cash (#6, 2,000), by bank (#7, 7,500),
-- by mobile money (#8, 1,800), on credit (#9, 3,000) and on partial credit
-- (#10, 5,000, 1,000 down in cash). On 27 December Awa Diallo paid 6,000 in
-- cash on her whole debt, spread over her oldest unpaid sales (4,000 on #4,
-- 2,000 on #5), and 5,000 went by bank to Sahel Distribution on its whole
-- debt, which that version spread over the purchases left owing, oldest
-- first (3,000 on #9, 2,000 on #10), keeping no share. The bank and
-- mobile-money sales and purchases left no trace of their mode.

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
CREATE TABLE "parts_paiements_clients" (
	"id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
	"paiement_id" INTEGER NOT NULL,
	"facture_id" INTEGER NOT NULL,
	"montant" FLOAT NOT NULL,
	FOREIGN KEY("paiement_id") REFERENCES "paiements_clients" ("id"),
	FOREIGN KEY("facture_id") REFERENCES "Factures" ("ID_Facture")
);
CREATE INDEX "ix_parts_paiements_clients_paiement_id" ON "parts_paiements_clients" ("paiement_id");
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

INSERT INTO "Clients" ("ID_Client", "Nom", "DateCreation", "solde_dette") VALUES
    (1, 'Client divers', '2026-12-26 07:55:00', 0),
    (2, 'Awa Diallo', '2026-12-26 07:56:00', 2500);
INSERT INTO "Fournisseurs" ("ID_Fournisseur", "Nom_Fournisseur", "DateCreation", "DateModification", "solde_dette")
VALUES (1, 'Sahel Distribution', '2026-12-26 07:57:00', '2026-12-27 11:00:00.000000', 2000);

INSERT INTO mouvements_caisse (id, type_mouvement, date, montant, motif, mode_paiement, reference, utilisateur_id,
                               fond_initial) VALUES
    (1, 'ENTREE', '2026-12-26 08:00:00.000000', 20000, 'Caisse initiale', 'ESPECES', '', 1, 1);

-- 26 December
INSERT INTO "Factures" ("ID_Facture", "ID_Client", "utilisateur_id", "Type_Facture", "Date_Facture",
                        "Total_Montant", "Montant_Paye") VALUES
    (1, 1, 1, 'VENTE', '2026-12-26 09:00:00', 5000, 5000),
    (2, 1, 1, 'VENTE', '2026-12-26 09:30:00', 12600, 12600),
    (3, 1, 1, 'VENTE', '2026-12-26 10:00:00', 3500, 3500),
    (4, 2, 1, 'VENTE', '2026-12-26 10:30:00', 4000, 0),
    (5, 2, 1, 'VENTE', '2026-12-26 11:00:00', 6000, 1500);
INSERT INTO mouvements_caisse (type_mouvement, date, montant, motif, mode_paiement, reference, utilisateur_id,
                               fond_initial) VALUES
    ('ENTREE', '2026-12-26 09:00:00.000000', 5000, 'Vente VTE-1', 'ESPECES', 'VTE-1', 1, 0),
    ('ENTREE', '2026-12-26 11:00:00.000000', 1500, 'Vente VTE-5', 'CREDIT_PARTIEL', 'VTE-5', 1, 0);
INSERT INTO "Factures" ("ID_Facture", "ID_Fournisseur", "utilisateur_id", "Type_Facture", "Date_Facture",
                        "Total_Montant", "Montant_Paye", "numero_facture_fournisseur") VALUES
    (6, 1, 1, 'ACHAT', '2026-12-26 14:00:00', 2000, 2000, 'BL-201'),
    (7, 1, 1, 'ACHAT', '2026-12-26 14:30:00', 7500, 7500, 'BL-202'),
    (8, 1, 1, 'ACHAT', '2026-12-26 15:00:00', 1800, 1800, 'BL-203'),
    (9, 1, 1, 'ACHAT', '2026-12-26 15:30:00', 3000, 0, 'BL-204'),
    (10, 1, 1, 'ACHAT', '2026-12-26 16:00:00', 5000, 1000, 'BL-205');
INSERT INTO mouvements_caisse (type_mouvement, date, montant, motif, mode_paiement, reference, utilisateur_id,
                               fond_initial) VALUES
    ('SORTIE', '2026-12-26 14:00:00.000000', 2000, 'Achat fournisseur', 'ESPECES', 'ACH-6', 1, 0),
    ('SORTIE', '2026-12-26 16:00:00.000000', 1000, 'Achat fournisseur', 'CREDIT_PARTIEL', 'ACH-10', 1, 0);

-- 27 December
INSERT INTO paiements_clients (id, client_id, facture_id, montant, mode_paiement, date_paiement, reference,
                               description, utilisateur_id, date_creation) VALUES
    (1, 2, NULL, 6000, 'ESPECES', '2026-12-27', '', 'Paiement de la dette de 6,000 FCFA', 1, '2026-12-27');
INSERT INTO parts_paiements_clients (id, paiement_id, facture_id, montant) VALUES
    (1, 1, 4, 4000),
    (2, 1, 5, 2000);
UPDATE "Factures" SET "Montant_Paye" = 4000 WHERE "ID_Facture" = 4;
UPDATE "Factures" SET "Montant_Paye" = 3500 WHERE "ID_Facture" = 5;
INSERT INTO mouvements_caisse (type_mouvement, date, montant, motif, mode_paiement, reference, utilisateur_id,
                               fond_initial) VALUES
    ('ENTREE', '2026-12-27 10:00:00.000000', 6000, 'Paiement dette client Awa Diallo', 'ESPECES', 'PCL-1', 1, 0);
UPDATE "Factures" SET "Montant_Paye" = 3000 WHERE "ID_Facture" = 9;
UPDATE "Factures" SET "Montant_Paye" = 3000 WHERE "ID_Facture" = 10;
INSERT INTO paiements_fournisseurs (id, fournisseur_id, facture_id, montant, mode_paiement, date_paiement,
                                    description, utilisateur_id, date_creation) VALUES
    (1, 1, NULL, 5000, 'BANQUE', '2026-12-27', '', 1, '2026-12-27');
