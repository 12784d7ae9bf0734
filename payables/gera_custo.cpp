// The entry invoice's distribution of a payable title (see the header).
#include "payables/gera_custo.h"

#include "core/routines/database_routines.h"

namespace kf::payables {

// Takes a snapshot of the record, unsaved edits included, so the functions below do not depend on
// the dataset. The invoice key stays a QVariant because CustoDaNotaDevido must tell a null from a
// number.
TituloCusto TituloCustoDoRegistro(db::Dataset& titulo)
{
    TituloCusto t;
    t.chave = titulo.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsLargeInt();
    t.notaEntrada = titulo.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    t.emissao = titulo.FieldByName(QStringLiteral("DATA_EMISSAO")).AsDateTime().date();
    t.vencimento = titulo.FieldByName(QStringLiteral("DATA_VENCIMENTO")).AsDateTime().date();
    t.valorCentavos = titulo.FieldByName(QStringLiteral("VALOR")).AsCents();
    t.inserindo = titulo.State() == db::DataSetState::Insert;
    return t;
}

// No value means the configuration holds no valid date, and CustoDaNotaDevido then generates
// nothing.
std::optional<QDate> InicioCustoDaNota()
{
    const QDateTime desde = ConfigKepra(QStringLiteral("DATA_SISTEMA_CUSTO_NE")).toDateTime();
    if (!desde.isValid())
        return std::nullopt;
    return desde.date();
}

// A title being inserted has no stored value to compare, so it counts as different. If the row is
// not found the stored value is taken as 0.
bool ValorDifereDoGuardado(const TituloCusto& titulo)
{
    if (titulo.inserindo)
        return true;
    // Both sides in whole cents, read from the database's decimal text.
    db::Query guardado;
    guardado.SetSQLText(QStringLiteral("SELECT VALOR FROM KEPRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :chave"));
    guardado.ParamByName(QStringLiteral("chave")).SetAsInteger(titulo.chave);
    guardado.Open();
    const qint64 valorGuardado = guardado.IsEmpty() ? 0 : guardado.Fields(0).AsCents();
    return valorGuardado != titulo.valorCentavos;
}

// The start date itself qualifies: with a start on the 10th, a title issued on the 10th passes and
// one issued on the 9th does not.
bool CustoDaNotaDevido(const TituloCusto& titulo)
{
    if (titulo.notaEntrada.isNull())
        return false;
    const std::optional<QDate> desde = InicioCustoDaNota();
    if (!desde || *desde > titulo.emissao)
        return false;
    // COUNT(*) returns one row even when nothing matches, so the field is read without an IsEmpty
    // test. The stored value is queried only when lines already exist.
    db::Query linhas;
    linhas.SetSQLText(QStringLiteral("SELECT COUNT(*) FROM KEPRA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :chave"));
    linhas.ParamByName(QStringLiteral("chave")).SetAsInteger(titulo.chave);
    linhas.Open();
    return linhas.Fields(0).AsLargeInt() == 0 || ValorDifereDoGuardado(titulo);
}

// The select is run for the function it calls: Open executes it and the returned value is not
// read. It makes no check of its own; CustoDaNotaDevido holds the conditions.
void GeraCustoDaNota(const TituloCusto& titulo)
{
    db::Query gera;
    gera.SetSQLText(QStringLiteral("SELECT KEPRA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(:SEQUENCIAL_NOTA_ENTRADA,\n"
                                   "       :SEQUENCIAL_TITULO_PAGAR, :DATA_VENCIMENTO) FROM DUAL"));
    gera.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetValue(titulo.notaEntrada);
    gera.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).SetAsInteger(titulo.chave);
    gera.ParamByName(QStringLiteral("DATA_VENCIMENTO")).SetAsDate(titulo.vencimento);
    gera.Open();
    gera.Close();
}

} // namespace kf::payables
