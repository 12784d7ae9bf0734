// The title lists' search as the user plays it, for the lists' tests: the
// situation boxes, the field, its content, the operator and the casing set
// on the shared search row, then the search button. The lists keep their
// own handler names (ComboBox1Change, B_PesquisaClick), so this is a
// template over the list.
#pragma once

#include "core/db/query.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <set>

namespace kf::test {

// The keys (field `campo`) of the rows the list's query holds.
inline std::set<int> ChavesDaLista(db::Query& q, const QString& campo)
{
    std::set<int> out;
    for (q.First(); !q.Eof(); q.Next())
        out.insert(q.FieldByName(campo).AsInteger());
    return out;
}

template <class Lista>
void PesquisaNaLista(Lista& lista, bool abertos, bool liquidados, bool vencidos, int campo, const QString& texto,
                     const QString& operador, QRadioButton* caixa)
{
    lista.CheckBox1->setChecked(abertos);
    lista.CheckBox2->setChecked(liquidados);
    lista.CheckBox3->setChecked(vencidos);
    lista.ComboBox1->setCurrentIndex(campo);
    lista.ComboBox1Change(lista.ComboBox1);
    lista.Word_Search->setText(texto);
    lista.ComboBox2->setCurrentText(operador);
    (caixa ? caixa : lista.RadioMaiuscula)->setChecked(true);
    lista.B_PesquisaClick(lista.B_Pesquisa);
}

} // namespace kf::test
