#pragma once
// Text forms shared by the records' display texts, kept byte-for-byte with
// what existing screens and exports show.
#include <QString>

// Shortest text that reads back as the same double, with ".0" on whole
// values and an exponent below 1e-4 or from 1e16 on ("12500.0", "0.1", "1e+16").
QString float_text(double value);

// Whole number with a comma between groups of three digits, rounded half to
// even on the exact value ("12,500", "-1,234,568", "2" for 2.5).
QString grouped_comma(double value);

// An amount the way the debt and purchase screens show it: "12,500 FCFA".
QString grouped_comma_fcfa(double value);

// Two decimals after a point, no groups ("3.50", "-0.25", "1234.57").
QString deux_decimales(double value);

// The same with two decimals after a point ("1,234.50", "-4.00", "0.12" for 0.125).
QString grouped_comma_2(double value);

// A unit price rounded to the cent: as grouped_comma where its cents are 00,
// as grouped_comma_2 otherwise ("1,500", "1,500.50").
QString prix_unitaire_texte(double value);

// The nearest tenth of the exact value, an exact half to the even tenth
// (7.46 -> 7.5, 0.25 -> 0.2): what ".1f" shows, as a number.
double arrondi_dixieme(double value);

// One digit after a point, rounded as arrondi_dixieme ("7.5", "5.0", "-33.3").
QString une_decimale(double value);
