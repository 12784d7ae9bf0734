// The bar-code field grid; see codigo_barras_grade.h.
#include "payables/codigo_barras_grade.h"

#include "core/db/dataset.h"
#include "payables/codigo_barras_leiaute.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace kf::payables {

// Turns the fields configured for a bar-code layout into an editable grid and carries the edited
// values back to the payment row. Monta reads the field list, builds one select per field, binds
// captions, values and column names, and opens Q_Grid; SetaValorCampoBoleto later uses the bound
// column names to find where each value goes. TDBCtrlGrid draws the open query as line edits and
// reports edits only through aoSair, without writing to the query itself.
QString SqlCamposGrade()
{
    // NVL lets a configuration row with a null type match when the parameter is 0.
    return QStringLiteral("Select /*PRG #6018 */ Distinct C.DESCRICAO, C.NOME_CAMPO   From kepra_fin.V_Config_Boleto C "
                          " Where NVL(C.Id_Tipo_CodBar,0) = :Id_Tipo_CodBar    and C.Tipo                  = :Tipo ");
}

std::vector<CampoGrade> LeCamposGrade(qint64 idTipoCodbar, TipoLeiaute tipo)
{
    db::Query q;
    q.SetSQLText(SqlCamposGrade());
    q.ParamByName(QStringLiteral("Id_Tipo_CodBar")).SetAsInteger(idTipoCodbar);
    // The enum's numeric value is compared with the Tipo column, so renumbering TipoLeiaute would
    // select other fields.
    q.ParamByName(QStringLiteral("Tipo")).SetAsInteger(int(tipo));
    q.Open();
    std::vector<CampoGrade> campos;
    // The column name is trimmed and upper-cased here once, as it later serves both as a field
    // name of the row and as part of a widget's object name.
    for (q.First(); !q.Eof(); q.Next())
        campos.push_back({q.FieldByName(QStringLiteral("DESCRICAO")).AsString(),
                          q.FieldByName(QStringLiteral("NOME_CAMPO")).AsString().trimmed().toUpper()});
    return campos;
}

QString SqlBoleto()
{
    // Each marker sits just before its alias, so replacing it gives ":D1 DESCRICAO_CAMPO" and the
    // result columns keep their names.
    return QStringLiteral("SELECT /*PRG #6018 */ /*DESCRICAO_CAMPO*/ DESCRICAO_CAMPO, /*VALOR_CAMPO*/ VALOR_CAMPO, "
                          "/*NOME_CAMPO*/ NOME_CAMPO FROM DUAL");
}

// For 2 fields the text is the select with :D1, :V1, :N1, then UNION ALL, then the one with :D2,
// :V2, :N2. Zero fields give an empty text.
QString SqlGrade(int campos)
{
    QString texto;
    for (int i = 1; i <= campos; ++i) {
        if (!texto.trimmed().isEmpty())
            texto += QStringLiteral(" UNION ALL ");
        QString linha = SqlBoleto();
        linha.replace(QStringLiteral("/*DESCRICAO_CAMPO*/"), QStringLiteral(":D%1").arg(i));
        linha.replace(QStringLiteral("/*VALOR_CAMPO*/"), QStringLiteral(":V%1").arg(i));
        linha.replace(QStringLiteral("/*NOME_CAMPO*/"), QStringLiteral(":N%1").arg(i));
        texto += linha;
    }
    return texto;
}

QString ValorNaGrade(const db::Field& campo)
{
    if (campo.IsNull())
        return QStringLiteral(" ");
    switch (campo.DataType()) {
    case db::FieldType::Float:
    case db::FieldType::Currency: return FormataZeroCerquilhas(campo.AsCents());
    default: break;
    }
    const QString texto = campo.AsString();
    return texto.isEmpty() ? QStringLiteral(" ") : texto;
}

GradeCamposBoleto::GradeCamposBoleto() : Q_Grid(QStringLiteral("Data_Base")) { Q_Grid.SetCachedUpdates(true); }

void GradeCamposBoleto::Monta(db::Dataset& linha, TipoLeiaute tipo)
{
    const db::Field& id = linha.FieldByName(QStringLiteral("ID_TIPO_CODBAR"));
    if (id.IsNull())
        return;
    const std::vector<CampoGrade> campos = LeCamposGrade(id.AsLargeInt(), tipo);
    // Closing before the test for fields means a layout with none leaves no old rows to copy. A
    // row without a type returned earlier, so there the previous grid stays open.
    Q_Grid.Close();
    if (campos.empty())
        return;
    // The text comes first because it defines the parameters bound below; their numbers start at 1
    // as in SqlGrade.
    Q_Grid.SetSQLText(SqlGrade(int(campos.size())));
    for (size_t i = 0; i < campos.size(); ++i) {
        const QString n = QString::number(i + 1);
        Q_Grid.ParamByName(u'D' + n).SetValue(campos[i].descricao);
        Q_Grid.ParamByName(u'V' + n).SetValue(ValorNaGrade(linha.FieldByName(campos[i].nomeCampo)));
        Q_Grid.ParamByName(u'N' + n).SetValue(campos[i].nomeCampo);
    }
    Q_Grid.Open();
}

void GradeCamposBoleto::SetaValorCampoBoleto(db::Dataset& linha, bool todosCampos)
{
    const db::DataSetState estado = linha.State();
    if ((estado != db::DataSetState::Insert && estado != db::DataSetState::Edit) || !Q_Grid.Active() || Q_Grid.IsEmpty())
        return;
    // Copies the current grid row into the column it names; a row without a name is skipped.
    const auto copia = [&] {
        const QString nome = Q_Grid.FieldByName(QStringLiteral("NOME_CAMPO")).AsString();
        if (!nome.isEmpty())
            linha.FieldByName(nome).SetValue(Q_Grid.FieldByName(QStringLiteral("VALOR_CAMPO")).AsString());
    };
    if (!todosCampos) {
        copia();
        return;
    }
    for (Q_Grid.First(); !Q_Grid.Eof(); Q_Grid.Next())
        copia();
    // The full copy leaves the cursor on the last row, so a later single-field copy needs the
    // cursor moved first.
    Q_Grid.Last();
}

TDBCtrlGrid::TDBCtrlGrid(QWidget* parent) : QWidget(parent) { new QFormLayout(this); }

void TDBCtrlGrid::Mostra(db::Query* grade)
{
    // The cast relies on the constructor having installed a QFormLayout.
    auto* l = static_cast<QFormLayout*>(layout());
    // removeRow also deletes the row's widgets, so pointers obtained from valor() do not outlive
    // the next Mostra.
    while (l->rowCount() > 0)
        l->removeRow(0);
    if (!grade || !grade->Active())
        return;
    int n = 0;
    for (grade->First(); !grade->Eof(); grade->Next(), ++n) {
        auto* legenda = new QLabel(grade->FieldByName(QStringLiteral("DESCRICAO_CAMPO")).AsString(), this);
        auto* edit = new QLineEdit(grade->FieldByName(QStringLiteral("VALOR_CAMPO")).AsString(), this);
        edit->setObjectName(QStringLiteral("VALOR_CAMPO_") + grade->FieldByName(QStringLiteral("NOME_CAMPO")).AsString());
        // n is captured by value as this edit's row number. aoSair is looked up when the signal
        // fires, so it may be set after Mostra; Enter triggers it as well as loss of focus.
        QObject::connect(edit, &QLineEdit::editingFinished, this, [this, n, edit] {
            if (aoSair)
                aoSair(n, edit->text());
        });
        l->addRow(legenda, edit);
    }
    grade->First();
}

QLineEdit* TDBCtrlGrid::valor(const QString& nomeCampo) const
{
    // The match is case-sensitive, so names coming from LeCamposGrade must be asked for in upper
    // case.
    return findChild<QLineEdit*>(QStringLiteral("VALOR_CAMPO_") + nomeCampo);
}

} // namespace kf::payables
