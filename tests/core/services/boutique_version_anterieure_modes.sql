-- A shop file as the program left it on 27 December 2026 (commit 9aff097):
-- the till took every sale and purchase paid in a drawer mode, a payment on
-- a customer's whole debt kept its shares (parts_paiements_clients), but an
-- invoice kept neither its mode nor the part paid when it was recorded
-- (reglements_factures) and a payment on a supplier's whole debt no share.
-- Its tables are those of 24 December (boutique_version_anterieure_tables.sql,
-- run first) and the one it added, below.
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

CREATE TABLE "parts_paiements_clients" (
	"id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
	"paiement_id" INTEGER NOT NULL,
	"facture_id" INTEGER NOT NULL,
	"montant" FLOAT NOT NULL,
	FOREIGN KEY("paiement_id") REFERENCES "paiements_clients" ("id"),
	FOREIGN KEY("facture_id") REFERENCES "Factures" ("ID_Facture")
);
CREATE INDEX "ix_parts_paiements_clients_paiement_id" ON "parts_paiements_clients" ("paiement_id");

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
