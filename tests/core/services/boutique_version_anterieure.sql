-- A shop file as the program left it on 24 December 2026 (commit fcf420a),
-- before an invoice kept the mode and the part paid when it was recorded
-- (reglements_factures), a deleted expense its day (suppressions_depenses),
-- a payment on a customer's whole debt its shares (parts_paiements_clients),
-- a supplier's its own, or the till its closings. Its tables are made by
-- boutique_version_anterieure_tables.sql, run first.
--
-- What that version did, day by day: cash sale #1 (5,000); credit sale #2
-- (3,000) and partly paid sale #3 (4,000, 1,000 down in cash) to Awa Diallo;
-- credit purchases #4 (2,500) and #5 (1,500) from Sahel Distribution; expense
-- #1 (300, cash), posted, then deleted, its reversal never posted; 1,000
-- paid on sale #2; 2,500 paid on Awa Diallo's whole debt, which lowered the
-- debt and raised no invoice; 3,000 paid on the supplier's whole debt, which
-- that version spread over the purchases, oldest first, keeping no share;
-- expense #2 (700, cash). Only the first expense reached the books.

INSERT INTO "Clients" ("ID_Client", "Nom", "DateCreation", "solde_dette") VALUES
    (1, 'Client divers', '2026-12-20 07:55:00', 0),
    (2, 'Awa Diallo', '2026-12-20 07:56:00', 2500);
INSERT INTO "Fournisseurs" ("ID_Fournisseur", "Nom_Fournisseur", "DateCreation", "DateModification", "solde_dette")
VALUES (1, 'Sahel Distribution', '2026-12-20 07:57:00', '2026-12-23 11:00:00.000000', 1000);

INSERT INTO mouvements_caisse (id, type_mouvement, date, montant, motif, mode_paiement, reference, utilisateur_id,
                               fond_initial) VALUES
    (1, 'ENTREE', '2026-12-20 08:00:00.000000', 10000, 'Caisse initiale', 'ESPECES', '', 1, 1);

-- 20 December
INSERT INTO "Factures" ("ID_Facture", "ID_Client", "utilisateur_id", "Type_Facture", "Date_Facture",
                        "Total_Montant", "Montant_Paye") VALUES
    (1, 1, 1, 'VENTE', '2026-12-20 09:00:00', 5000, 5000),
    (2, 2, 1, 'VENTE', '2026-12-20 10:00:00', 3000, 0);
INSERT INTO mouvements_caisse (type_mouvement, date, montant, motif, mode_paiement, reference, utilisateur_id,
                               fond_initial) VALUES
    ('ENTREE', '2026-12-20 09:00:00.000000', 5000, 'Vente VTE-1', 'ESPECES', 'VTE-1', 1, 0);

-- 21 December
INSERT INTO "Factures" ("ID_Facture", "ID_Client", "utilisateur_id", "Type_Facture", "Date_Facture",
                        "Total_Montant", "Montant_Paye") VALUES
    (3, 2, 1, 'VENTE', '2026-12-21 11:00:00', 4000, 1000);
INSERT INTO mouvements_caisse (type_mouvement, date, montant, motif, mode_paiement, reference, utilisateur_id,
                               fond_initial) VALUES
    ('ENTREE', '2026-12-21 11:00:00.000000', 1000, 'Vente VTE-3', 'CREDIT_PARTIEL', 'VTE-3', 1, 0);
INSERT INTO "Factures" ("ID_Facture", "ID_Fournisseur", "utilisateur_id", "Type_Facture", "Date_Facture",
                        "Total_Montant", "Montant_Paye", "numero_facture_fournisseur") VALUES
    (4, 1, 1, 'ACHAT', '2026-12-21 15:00:00', 2500, 0, 'BL-118');

-- 22 December
INSERT INTO "Factures" ("ID_Facture", "ID_Fournisseur", "utilisateur_id", "Type_Facture", "Date_Facture",
                        "Total_Montant", "Montant_Paye", "numero_facture_fournisseur") VALUES
    (5, 1, 1, 'ACHAT', '2026-12-22 09:00:00', 1500, 0, 'BL-131');
INSERT INTO depenses (id, categorie, description, montant, date_depense, mode_paiement, date_creation) VALUES
    (1, 'Transport & Logistique', 'Livraison', 300, '2026-12-22', 'ESPECES', '2026-12-22 10:00:00');
INSERT INTO mouvements_caisse (type_mouvement, date, montant, motif, mode_paiement, reference, utilisateur_id,
                               fond_initial) VALUES
    ('SORTIE', '2026-12-22 10:00:00.000000', 300, 'Livraison', 'ESPECES', 'DEP-1', 1, 0);
INSERT INTO exercices (code, date_debut, date_fin, cloture, date_cloture) VALUES
    ('2026', '2026-01-01', '2026-12-31', 0, NULL);
INSERT INTO ecritures (id, date, libelle, journal, piece, date_creation) VALUES
    ('9f1c2e7a4b3d4c5e8a6b7c8d9e0f1a2b', '2026-12-22', 'Dépense #1 - Transport & Logistique', 'OD', 'DEP-1',
     '2026-12-22');
INSERT INTO lignes_ecriture (ecriture_id, compte, debit, credit, libelle) VALUES
    ('9f1c2e7a4b3d4c5e8a6b7c8d9e0f1a2b', '618', 300, 0, 'Dépense #1 - Transport & Logistique'),
    ('9f1c2e7a4b3d4c5e8a6b7c8d9e0f1a2b', '571', 0, 300, 'Paiement');
INSERT INTO paiements_clients (id, client_id, facture_id, montant, mode_paiement, date_paiement, description,
                               date_creation) VALUES
    (1, 2, 2, 1000, 'ESPECES', '2026-12-22', 'Paiement de 1,000 FCFA', '2026-12-22');
UPDATE "Factures" SET "Montant_Paye" = 1000 WHERE "ID_Facture" = 2;
INSERT INTO mouvements_caisse (type_mouvement, date, montant, motif, mode_paiement, reference, utilisateur_id,
                               fond_initial) VALUES
    ('ENTREE', '2026-12-22 16:00:00.000000', 1000, 'Paiement dette client Awa Diallo', 'ESPECES', 'PCL-1', NULL, 0);

-- 23 December
INSERT INTO paiements_clients (id, client_id, facture_id, montant, mode_paiement, date_paiement, description,
                               date_creation) VALUES
    (2, 2, NULL, 2500, 'ESPECES', '2026-12-23', 'Paiement de 2,500 FCFA', '2026-12-23');
INSERT INTO mouvements_caisse (type_mouvement, date, montant, motif, mode_paiement, reference, utilisateur_id,
                               fond_initial) VALUES
    ('ENTREE', '2026-12-23 10:00:00.000000', 2500, 'Paiement dette client Awa Diallo', 'ESPECES', 'PCL-2', NULL, 0);
UPDATE "Factures" SET "Montant_Paye" = 2500 WHERE "ID_Facture" = 4;
UPDATE "Factures" SET "Montant_Paye" = 500 WHERE "ID_Facture" = 5;
INSERT INTO paiements_fournisseurs (id, fournisseur_id, facture_id, montant, mode_paiement, date_paiement,
                                    description, utilisateur_id, date_creation) VALUES
    (1, 1, NULL, 3000, 'ESPECES', '2026-12-23', '', 1, '2026-12-23');
INSERT INTO mouvements_caisse (type_mouvement, date, montant, motif, mode_paiement, reference, utilisateur_id,
                               fond_initial) VALUES
    ('SORTIE', '2026-12-23 11:00:00.000000', 3000, 'Paiement fournisseur Sahel Distribution', 'ESPECES', 'FOUR-1',
     1, 0);
DELETE FROM depenses WHERE id = 1;
INSERT INTO mouvements_caisse (type_mouvement, date, montant, motif, mode_paiement, reference, utilisateur_id,
                               fond_initial) VALUES
    ('ENTREE', '2026-12-23 17:00:00.000000', 300, 'Annulation dépense: Livraison', 'ESPECES', 'DEP-1-A', 1, 0);

-- 24 December
INSERT INTO depenses (id, categorie, description, montant, date_depense, mode_paiement, date_creation) VALUES
    (2, 'Transport & Logistique', 'Livraison', 700, '2026-12-24', 'ESPECES', '2026-12-24 09:00:00');
INSERT INTO mouvements_caisse (type_mouvement, date, montant, motif, mode_paiement, reference, utilisateur_id,
                               fond_initial) VALUES
    ('SORTIE', '2026-12-24 09:00:00.000000', 700, 'Livraison', 'ESPECES', 'DEP-2', 1, 0);
