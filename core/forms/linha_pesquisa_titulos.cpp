// The title lists' shared search row (linha_pesquisa_titulos.h).
#include "core/forms/linha_pesquisa_titulos.h"

#include "core/forms/data_controls.h"
#include "core/forms/form.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace kf::forms {

// Creates the controls of a title list's search row and turns their state into search values. The
// inheriting list calls CriaLinhaPesquisa before it reads the casing, and CriaBotaoPesquisa once
// its own extra controls exist. For the company box, this query joins a "<Todas>" row of code 0 to
// the companies that PERMISSAO_EMPRESA admits, and PreencheEmpresas loads the opened result.
QString SqlEmpresasDaPesquisa()
{
    return QStringLiteral(
        "SELECT 0 CODIGO_EMPRESA, '<Todas>' RAZAO_SOCIAL FROM DUAL\n"
        "UNION ALL\n"
        "SELECT E.CODIGO_EMPRESA, '(' || TRIM(TO_CHAR(E.CODIGO_EMPRESA, '09')) || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL\n"
        "  FROM KEPRA_FIS.EMPRESA E WHERE KEPRA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1\n"
        " ORDER BY 2");
}

void PreencheEmpresas(QComboBox& caixa, db::Query& empresas)
{
    caixa.clear();
    for (empresas.First(); !empresas.Eof(); empresas.Next())
        caixa.addItem(empresas.FieldByName(QStringLiteral("RAZAO_SOCIAL")).AsString(),
                      empresas.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsLargeInt());
    // Finds code 0 by its data, wherever the query's order put it. Without such a row findData
    // gives -1 and qMax falls back to the first entry.
    caixa.setCurrentIndex(qMax(0, caixa.findData(qint64(0))));
}

QString SimOuNao(const TCheckBox& caixa) { return caixa.isChecked() ? QStringLiteral("S") : QStringLiteral("N"); }

// Needs the radio buttons from CriaLinhaPesquisa. Upper case is the answer whenever neither of the
// other two is checked.
Caixa LinhaPesquisaTitulos::CaixaEscolhida() const
{
    if (RadioMinuscula->isChecked())
        return Caixa::Minusculas;
    if (RadioIdentico->isChecked())
        return Caixa::Identico;
    return Caixa::Maiusculas;
}

void LinhaPesquisaTitulos::CriaLinhaPesquisa(QWidget* area, const QStringList& campos, const QStringList& operadores)
{
    ComboBox1 = new QComboBox(area);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(campos);
    ComboBox2 = new QComboBox(area);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(operadores);
    Word_Search = new QLineEdit(area);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    RadioMaiuscula = new QRadioButton(QStringLiteral("Maiúsculas"), area);
    RadioMinuscula = new QRadioButton(QStringLiteral("Minúsculas"), area);
    RadioIdentico = new QRadioButton(QStringLiteral("Idêntico"), area);
    // Radio buttons with the same parent exclude one another, so checking another one clears this.
    RadioMaiuscula->setChecked(true);
    const auto caixa = [area](const QString& texto, bool marcada) {
        auto* c = new TCheckBox(area);
        c->setText(texto);
        c->setChecked(marcada);
        return c;
    };
    CheckBox1 = caixa(QStringLiteral("Abertos"), true);
    CheckBox2 = caixa(QStringLiteral("Liquidados"), false);
    CheckBox3 = caixa(QStringLiteral("Vencidos"), false);
}

void LinhaPesquisaTitulos::CriaBotaoPesquisa(QWidget* area)
{
    B_Pesquisa = FlatButton(area, QStringLiteral("B_Pesquisa"), QStringLiteral("Pesquisa"));
}

} // namespace kf::forms
