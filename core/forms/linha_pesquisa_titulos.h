// The search row the title lists share: the field and operator boxes, the
// search text, the three casing buttons, the three situation boxes
// ("Abertos" checked, "Liquidados", "Vencidos") and the search button, plus
// the company choice's query and how its rows fill the company box. A list
// inherits it beside its window class, so its controls keep their names on
// the list itself; the list builds the row, lays the controls out in its own
// order and connects them to its own handlers.
//
// The company box itself stays with each list: its name differs between
// them, and so does when it is filled.
#pragma once

#include "core/db/query.h"
#include "core/routines/pesquisa_lista.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;
class QWidget;

namespace kf::forms {

class TCheckBox;

// The companies the user may see, "<Todas>" (code 0) first.
QString SqlEmpresasDaPesquisa();
// The company box from an open company query: RAZAO_SOCIAL shown,
// CODIGO_EMPRESA as the data, "<Todas>" chosen.
void PreencheEmpresas(QComboBox& caixa, db::Query& empresas);
// The box's "S" or "N", as the situation parameters take it.
QString SimOuNao(const TCheckBox& caixa);

class LinhaPesquisaTitulos {
public:
    QComboBox* ComboBox1 = nullptr; // the search field
    QComboBox* ComboBox2 = nullptr; // its operator
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    TCheckBox* CheckBox1 = nullptr; // "Abertos"
    TCheckBox* CheckBox2 = nullptr; // "Liquidados"
    TCheckBox* CheckBox3 = nullptr; // "Vencidos"
    QToolButton* B_Pesquisa = nullptr;

    // The casing the radio buttons choose.
    Caixa CaixaEscolhida() const;

    // The captions of a list's field table, for the field box.
    template <class Campos> static QStringList Entradas(const Campos& campos)
    {
        QStringList r;
        for (const auto& c : campos)
            r << QString::fromUtf8(c.entrada);
        return r;
    }

protected:
    // Creates the row's controls in `area` (not laid out), the search button
    // apart: the field box with `campos`, the operator box with
    // `operadores`. The controls a list adds between them and the button are
    // created in between, which keeps the row's focus order.
    void CriaLinhaPesquisa(QWidget* area, const QStringList& campos, const QStringList& operadores);
    void CriaBotaoPesquisa(QWidget* area);
};

} // namespace kf::forms
