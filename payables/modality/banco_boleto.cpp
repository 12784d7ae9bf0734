/*
 * Handles leaving the boleto-bank and bar-code type edits. The bank exit looks up the bank's name,
 * refreshes the row's type when the bank changed or no type is set, then runs the type exit on the
 * row as it now stands. The caller's novoCodBanco links successive exits: it tells a new bank from
 * one already looked up.
 */
#include "payables/modality/banco_boleto.h"

#include "core/db/errors.h"
#include "core/db/query.h"
#include "payables/modality/banco_nome.h"

#include <QCoreApplication>

namespace kf::payables::modality {

namespace {

QString tr(const char* texto) { return QCoreApplication::translate("kf::payables::Modalidade", texto); }

// Runs a lookup; variant A ignores its database errors (nothing: the label
// keeps what it had), variant B lets them reach the caller.
template <class F> std::optional<QString> consulta(VarianteBancoBoleto variante, F&& f)
{
    if (variante == VarianteBancoBoleto::B)
        return f();
    // The empty optional means "lookup failed", which callers can tell apart from an empty text,
    // the answer for "nothing found".
    try {
        return f();
    } catch (const db::DatabaseError&) {
        return std::nullopt;
    }
}

} // namespace

qint64 BuscaTipoCodBarPadrao(const QVariant& banco)
{
    const auto b = CodigoNumerico(banco);
    if (!b)
        return 0;
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT ID_TIPO_CODBAR FROM KEPRA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = :CODIGO_BANCO "
                                "AND CODIGO_BARRA_PADRAO = 1 ORDER BY ID_TIPO_CODBAR"));
    q.ParamByName(QStringLiteral("CODIGO_BANCO")).SetAsInteger(*b);
    q.Open();
    // The ORDER BY makes the lowest ID_TIPO_CODBAR win when a bank has several standard types.
    return q.IsEmpty() ? 0 : q.FieldByName(QStringLiteral("ID_TIPO_CODBAR")).AsInteger();
}

QString DescricaoTipoCodBar(const QVariant& idTipoCodBar, const QVariant& banco)
{
    const auto id = CodigoNumerico(idTipoCodBar);
    const auto b = CodigoNumerico(banco);
    if (!id || !b)
        return {};
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT DESCRICAO FROM KEPRA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = :ID_TIPO_CODBAR "
                                "AND CODIGO_BANCO = :CODIGO_BANCO"));
    q.ParamByName(QStringLiteral("ID_TIPO_CODBAR")).SetAsInteger(*id);
    q.ParamByName(QStringLiteral("CODIGO_BANCO")).SetAsInteger(*b);
    q.Open();
    return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("DESCRICAO")).AsString();
}

QString TituloAdvertencia() { return tr(".:: Advertência ::."); }

SaidaTipoCodBar SaiTipoCodBar(const ColunasModalidade& l, VarianteBancoBoleto variante)
{
    SaidaTipoCodBar s;
    const QVariant banco = l.Valor(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
    if (banco.toString().trimmed().isEmpty()) {
        s.recusa = tr("Informe o banco do fornecedor/pagamento para continuar!");
        return s;
    }
    // An ignored error becomes an empty description here; the grid is rebuilt all the same.
    s.descricao =
        consulta(variante, [&] { return DescricaoTipoCodBar(l.Valor(QStringLiteral("ID_TIPO_CODBAR")), banco); })
            .value_or(QString());
    s.montaGrid = true;
    return s;
}

SaidaBancoBoleto SaiBancoBoleto(ColunasModalidade& l, qint64& novoCodBanco, const QString& textoEdit,
                                VarianteBancoBoleto variante)
{
    SaidaBancoBoleto s;
    const QVariant banco = l.Valor(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
    s.nomeBanco = consulta(variante, [&] { return NomeBanco(banco).toString(); });
    // A failed lookup leaves nomeBanco without a value and so raises no warning; neither does a
    // code that is no number.
    if (variante == VarianteBancoBoleto::AComVerificacao && s.nomeBanco && s.nomeBanco->isEmpty() && CodigoNumerico(banco))
        s.aviso = tr("Banco não encontrado. Verifique!");
    const auto codigo = CodigoNumerico(banco);
    // With novoCodBanco at 237 and 341 in the row, the bank is new; leaving the edit again with
    // 341 is not, so a type chosen by hand survives.
    const bool bancoNovo = !textoEdit.trimmed().isEmpty() && codigo.value_or(0) != novoCodBanco;
    const bool semTipo = l.Valor(QStringLiteral("ID_TIPO_CODBAR")).toString().trimmed().isEmpty();
    if (bancoNovo || semTipo) {
        // Runs outside consulta, so a database error reaches the caller in every variant, before
        // novoCodBanco is changed.
        const qint64 padrao = BuscaTipoCodBarPadrao(banco);
        novoCodBanco = codigo.value_or(0);
        // Without a standard type the row keeps its old one.
        if (padrao > 0)
            l.Escreve(QStringLiteral("ID_TIPO_CODBAR"), padrao);
    }
    // Must come last: it reads the ID_TIPO_CODBAR that may just have been written.
    s.tipo = SaiTipoCodBar(l, variante);
    return s;
}

} // namespace kf::payables::modality
