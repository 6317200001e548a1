-- A shop file as the program left it on 27 December 2026 (commit f4bd428),
-- whose books ran on its first day: each purchase of that day has the entry
-- that version posted, as it wrote it (601 debited, the part paid at once
-- credited to 581 for the bank, 582 for mobile money, what was left owing
-- to 401 "Reste à payer"). It kept neither an invoice's mode nor a
-- payment's shares, and its tables are those of 24 December
-- (boutique_version_anterieure_tables.sql, run first).
--
-- 26 December, the books on: from Sahel Distribution a purchase by bank
-- (#1, 2,000); from Niger Négoce four purchases of 1,000, by bank (#2),
-- by mobile money (#3), on credit (#4) and by bank (#5).
-- 27 December, the books off: from Sahel Distribution a purchase on credit
-- (#6, 2,000); from Kaya Import a purchase by bank (#7, 7,500) and one on
-- credit (#8, 7,500); from Niger Négoce two more on credit (#9, #10,
-- 1,000 each). Then each supplier was paid by bank on its whole debt,
-- which that version spread over the purchases left owing, oldest first,
-- keeping no share: 2,000 to Sahel Distribution (#6), 7,500 to Kaya Import
-- (#8), 3,000 to Niger Négoce (#4, #9, #10). No debt is left.

INSERT INTO "Fournisseurs" ("ID_Fournisseur", "Nom_Fournisseur", "DateCreation", "DateModification", "solde_dette")
VALUES
    (1, 'Sahel Distribution', '2026-12-26 07:57:00', '2026-12-27 11:00:00.000000', 0),
    (2, 'Kaya Import', '2026-12-26 07:58:00', '2026-12-27 11:10:00.000000', 0),
    (3, 'Niger Négoce', '2026-12-26 07:59:00', '2026-12-27 11:20:00.000000', 0);

INSERT INTO mouvements_caisse (id, type_mouvement, date, montant, motif, mode_paiement, reference, utilisateur_id,
                               fond_initial) VALUES
    (1, 'ENTREE', '2026-12-26 08:00:00.000000', 20000, 'Caisse initiale', 'ESPECES', '', 1, 1);

INSERT INTO "Factures" ("ID_Facture", "ID_Fournisseur", "utilisateur_id", "Type_Facture", "Date_Facture",
                        "Total_Montant", "Montant_Paye", "numero_facture_fournisseur") VALUES
    -- 26 December, the books on
    (1, 1, 1, 'ACHAT', '2026-12-26 09:00:00', 2000, 2000, 'SD-301'),
    (2, 3, 1, 'ACHAT', '2026-12-26 10:00:00', 1000, 1000, 'NN-11'),
    (3, 3, 1, 'ACHAT', '2026-12-26 10:30:00', 1000, 1000, 'NN-12'),
    (4, 3, 1, 'ACHAT', '2026-12-26 11:00:00', 1000, 0, 'NN-13'),
    (5, 3, 1, 'ACHAT', '2026-12-26 11:30:00', 1000, 1000, 'NN-14'),
    -- 27 December, the books off
    (6, 1, 1, 'ACHAT', '2026-12-27 09:00:00', 2000, 0, 'SD-302'),
    (7, 2, 1, 'ACHAT', '2026-12-27 09:30:00', 7500, 7500, 'KI-51'),
    (8, 2, 1, 'ACHAT', '2026-12-27 10:00:00', 7500, 0, 'KI-52'),
    (9, 3, 1, 'ACHAT', '2026-12-27 10:30:00', 1000, 0, 'NN-15'),
    (10, 3, 1, 'ACHAT', '2026-12-27 10:45:00', 1000, 0, 'NN-16');

-- The entries of 26 December's purchases, posted as they were recorded
INSERT INTO exercices (code, date_debut, date_fin, cloture, date_cloture) VALUES
    ('2026', '2026-01-01', '2026-12-31', 0, NULL);
INSERT INTO ecritures (id, date, libelle, journal, piece, date_creation) VALUES
    ('3b0e9d4c1f2a4e6b8c7d5a9f0e1b2c3d', '2026-12-26', 'Achat #1 - BANQUE', 'AC', 'ACH-1', '2026-12-26'),
    ('5c1f0a2e3d4b4c7a9e8f6b0a1c2d3e4f', '2026-12-26', 'Achat #2 - BANQUE', 'AC', 'ACH-2', '2026-12-26'),
    ('7d2a1b3f4e5c4d8b0f9a7c1b2d3e4f5a', '2026-12-26', 'Achat #3 - MOBILE_MONEY', 'AC', 'ACH-3', '2026-12-26'),
    ('9e3b2c4a5f6d4e9c1a0b8d2c3e4f5a6b', '2026-12-26', 'Achat #4 - CREDIT', 'AC', 'ACH-4', '2026-12-26'),
    ('af4c3d5b6a7e4fad2b1c9e3d4f5a6b7c', '2026-12-26', 'Achat #5 - BANQUE', 'AC', 'ACH-5', '2026-12-26');
INSERT INTO lignes_ecriture (ecriture_id, compte, debit, credit, libelle) VALUES
    ('3b0e9d4c1f2a4e6b8c7d5a9f0e1b2c3d', '601', 2000, 0, 'Achat #1'),
    ('3b0e9d4c1f2a4e6b8c7d5a9f0e1b2c3d', '581', 0, 2000, 'Paiement banque'),
    ('5c1f0a2e3d4b4c7a9e8f6b0a1c2d3e4f', '601', 1000, 0, 'Achat #2'),
    ('5c1f0a2e3d4b4c7a9e8f6b0a1c2d3e4f', '581', 0, 1000, 'Paiement banque'),
    ('7d2a1b3f4e5c4d8b0f9a7c1b2d3e4f5a', '601', 1000, 0, 'Achat #3'),
    ('7d2a1b3f4e5c4d8b0f9a7c1b2d3e4f5a', '582', 0, 1000, 'Paiement Mobile Money'),
    ('9e3b2c4a5f6d4e9c1a0b8d2c3e4f5a6b', '601', 1000, 0, 'Achat #4'),
    ('9e3b2c4a5f6d4e9c1a0b8d2c3e4f5a6b', '401', 0, 1000, 'Reste à payer'),
    ('af4c3d5b6a7e4fad2b1c9e3d4f5a6b7c', '601', 1000, 0, 'Achat #5'),
    ('af4c3d5b6a7e4fad2b1c9e3d4f5a6b7c', '581', 0, 1000, 'Paiement banque');

-- 27 December, the books off: the payments on each supplier's whole debt
UPDATE "Factures" SET "Montant_Paye" = 2000 WHERE "ID_Facture" = 6;
UPDATE "Factures" SET "Montant_Paye" = 7500 WHERE "ID_Facture" = 8;
UPDATE "Factures" SET "Montant_Paye" = 1000 WHERE "ID_Facture" IN (4, 9, 10);
INSERT INTO paiements_fournisseurs (id, fournisseur_id, facture_id, montant, mode_paiement, date_paiement,
                                    description, utilisateur_id, date_creation) VALUES
    (1, 1, NULL, 2000, 'BANQUE', '2026-12-27', '', 1, '2026-12-27'),
    (2, 2, NULL, 7500, 'BANQUE', '2026-12-27', '', 1, '2026-12-27'),
    (3, 3, NULL, 3000, 'BANQUE', '2026-12-27', '', 1, '2026-12-27');
