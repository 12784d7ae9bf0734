/*
 * Works out what follows from a chosen paying bank. The exit first settles the supplier's bank and
 * its name from stored data, then writes the paying bank's name and reads its remittance layout,
 * whose absence is the refusal. Separately, a fixed table describes the paying bank's lookup
 * lists, from which their statements are built for the caller to bind and open.
 */
#include "payables/modality/banco_pagador.h"

#include "core/db/query.h"
#include "core/routines/database_routines.h"
#include "payables/modality/banco_nome.h"

#include <QCoreApplication>

namespace kf::payables::modality {

namespace {

QString tr(const char* texto) { return QCoreApplication::translate("kf::payables::Modalidade", texto); }

// Added to both reads of the paying bank, so a bank without this routine looks the same as one
// that does not exist.
const QString kComRemessa = QStringLiteral(" REMESSA_PAGAMENTO_ELETRONICO IS NOT NULL ");

const std::array<ConsultaBanco, 4> kConsultas{{
    {"Q_ModalidadePagFor", "KEPRA_FIN.V_DESCRICAO_MODALIDADE_PAGTO",
     "MODALIDADE_PAGAMENTO, DESCRICAO_MODALIDADE, CODIGO_BANCO, TIPO, EVIAR_OBSERVACAO", "DESCRICAO_MODALIDADE"},
    {"Q_FinalidadeDocPagto", "KEPRA_FIN.V_FINALIDADE_DOC_PAGTO", "FINALIDADE_DOC, DESCRICAO_FINALIDADE_DOC, CODIGO_BANCO",
     nullptr},
    {"Q_CompTipoServicoPagto", "KEPRA_FIN.V_COMP_TIPO_SERVICO_PAGTO",
     "COMP_TIPO_SERVICO, DESCRICAO_COMP_TIPO_SERVICO, CODIGO_BANCO", nullptr},
    {"Q_FinalidadeTedPagto", "KEPRA_FIN.V_FINALIDADE_TED_PAGTO", "FINALIDADE_TED, DESCRICAO_FINALIDADE_TED, CODIGO_BANCO",
     nullptr},
}};

void bancoFornecedor(ColunasModalidade& l, const EstadoBancoPagador& e)
{
    if (!e.inserindo && !e.editando)
        return;
    // Three sources are tried in one query; null means that none of them holds a bank.
    const QVariant padrao = BancoFornecedorPadrao(l.Valor(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")),
                                                  l.Valor(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE")));
    if (padrao.isNull())
        return;  // the supplier bank and its name stay as they are
    const bool vazio = l.Valor(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).isNull();
    // With 237 in the row and 341 as default, inserting keeps 237 and editing writes 341; a
    // read-only supplier bank is left alone in both states.
    if (!e.bancoFornecedorSomenteLeitura && (e.editando || vazio))
        l.Escreve(QStringLiteral("CODIGO_BANCO_FORNECEDOR"), padrao);
    // Named from the column and not from the default, so a bank that was kept gets its own name.
    l.Escreve(QStringLiteral("BANCO_CREDITO"), NomeBanco(l.Valor(QStringLiteral("CODIGO_BANCO_FORNECEDOR"))));
}

} // namespace

BancoFornecedorDoTitulo ConsultaBancoFornecedor(const QVariant& sequencialTitulo, const QVariant& idModalidade)
{
    db::Query q;
    // COALESCE takes the first non-null bank: the stored modality row, the supplier, then the
    // supplier's active accounts. MIN reduces several accounts to the lowest code; without it a
    // second active account would make that scalar subquery fail. Selecting from dual yields a row
    // even for an unsaved title, which then shows as a null GRAVADO.
    q.SetSQLText(QStringLiteral(
        "SELECT (SELECT 1 FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = :titulo) GRAVADO,"
        " COALESCE("
        " (SELECT m.codigo_banco_fornecedor FROM kepra_fin.titulo_pagar_modalidade m"
        "   WHERE m.id_titulo_pagar_modalidade = :titulo_modalidade),"
        " (SELECT f.codigo_banco FROM kepra_fin.titulo_pagar t, kepra_mat.fornecedor f"
        "   WHERE t.sequencial_titulo_pagar = :titulo AND f.codigo_fornecedor = t.codigo_fornecedor),"
        " (SELECT MIN(c.codigo_banco) FROM kepra_fin.titulo_pagar t, kepra_mat.fornecedor f,"
        "         kepra_fin.conta_corrente_entidade c"
        "   WHERE t.sequencial_titulo_pagar = :titulo AND f.codigo_fornecedor = t.codigo_fornecedor"
        "     AND c.id_entidade = f.id_entidade AND c.ativa = 1)) CODIGO_BANCO_FORNECEDOR FROM dual"));
    // Binds a key as an integer, or as null when it is blank or no number; a null key matches no
    // record, so its subqueries yield null.
    auto liga = [&q](const char* nome, const QVariant& v) {
        const QVariant n = CodigoNumericoOuNulo(v);
        if (n.isNull())
            q.ParamByName(QString::fromLatin1(nome)).SetValue(QVariant());
        else
            q.ParamByName(QString::fromLatin1(nome)).SetAsInteger(n.toLongLong());
    };
    liga("titulo", sequencialTitulo);
    liga("titulo_modalidade", idModalidade);
    q.Open();
    BancoFornecedorDoTitulo r;
    if (q.IsEmpty())
        return r;
    r.tituloGravado = !q.FieldByName(QStringLiteral("GRAVADO")).IsNull();
    r.banco = q.FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).Value();
    return r;
}

QVariant BancoFornecedorPadrao(const QVariant& sequencialTitulo, const QVariant& idModalidade)
{
    return ConsultaBancoFornecedor(sequencialTitulo, idModalidade).banco;
}

SaidaBancoPagador SaiBancoPagador(ColunasModalidade& l, const EstadoBancoPagador& estado)
{
    SaidaBancoPagador s;
    const QVariant banco = CodigoNumericoOuNulo(l.Valor(QStringLiteral("CODIGO_BANCO_MODALIDADE")));
    // No bank chosen: returns with an empty layout and no refusal, leaving the row untouched.
    if (banco.isNull() || banco.toLongLong() == 0)
        return s;
    // Runs before the paying bank is checked, so the supplier's bank may be filled in even when
    // the exit ends in a refusal.
    bancoFornecedor(l, estado);
    l.Escreve(QStringLiteral("BANCO_MODALIDADE"), NomeBanco(banco, kComRemessa));
    s.leiautePagfor = BuscaValor(QStringLiteral("KEPRA_FIN.BANCO"), QStringLiteral("LEIAUTE_PAGFOR"),
                                 QStringLiteral("CODIGO_BANCO"), banco, kComRemessa)
                          .toString();
    // One test covers an unknown bank, a bank without the remittance routine and a blank layout.
    // BANCO_MODALIDADE has been written by then, null in the first two cases.
    if (s.leiautePagfor.trimmed().isEmpty())
        s.recusa = tr("Banco não Localizado! Por favor, verifique!");
    return s;
}

const std::array<ConsultaBanco, 4>& ConsultasBanco() { return kConsultas; }

QString SqlConsultaBanco(const ConsultaBanco& c)
{
    // View and column names cannot be bound, so they are pasted in from the table entry; the bank
    // stays a parameter.
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE CODIGO_BANCO = :CODIGO_BANCO")
                      .arg(QLatin1String(c.colunas), QLatin1String(c.view));
    if (c.ordem)
        sql += QStringLiteral(" ORDER BY ") + QLatin1String(c.ordem);
    return sql;
}

bool UsaConsultasBanco(int banco) { return banco == 41 || banco == 422 || banco == 637 || banco == 756; }

} // namespace kf::payables::modality
