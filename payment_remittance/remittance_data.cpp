// Reading the dialog's query rows into the plain values of remittance_data.h.
// A column that a query lacks reads as empty, so that a host query with fewer
// columns than another bank's layout needs still serves the columns it has.
#include "payment_remittance/remittance_data.h"

#include "core/db/dataset.h"

namespace kf::remittance {

namespace {

// Copies the current row of an open dataset into plain structs: each reader wraps the dataset in a
// Row, which finds a column by name, converts it and hands it to the struct field of the same
// name. No reader opens or moves a query, so the caller must place it on the wanted row first.
// Amounts, integers and dates that are null take the same default as a column that is not there,
// so null and zero look alike unless a separate flag is read. Only lerContaPagadora tests that
// there is a row.
class Row {
public:
    explicit Row(db::Dataset& d) : d_(d) {}
    // No IsNull test here, unlike the other readers: what a null text column gives is decided by
    // the field's AsString.
    QString text(const char* name) const
    {
        db::Field* f = d_.FindField(QLatin1String(name));
        return f ? f->AsString() : QString();
    }
    // A null amount gives 0, the same as a stored zero. A caller that must tell them apart also
    // asks vazio, as lerItem does for VALOR_DOCUMENTO.
    qint64 cents(const char* name) const
    {
        db::Field* f = d_.FindField(QLatin1String(name));
        return f && !f->IsNull() ? f->AsCents() : 0;
    }
    qint64 integer(const char* name) const
    {
        db::Field* f = d_.FindField(QLatin1String(name));
        return f && !f->IsNull() ? f->AsLargeInt() : 0;
    }
    // No value, or no such column.
    bool vazio(const char* name) const
    {
        db::Field* f = d_.FindField(QLatin1String(name));
        return !f || f->IsNull();
    }
    // The default is a null QDate, for which isValid() is false and toString() gives an empty
    // text, so a fixed-width field must handle that case.
    QDate date(const char* name) const
    {
        db::Field* f = d_.FindField(QLatin1String(name));
        return f && !f->IsNull() ? f->AsDate() : QDate();
    }

private:
    // A reference, so a Row reads whatever row the dataset is on at that moment and must not
    // outlive it.
    db::Dataset& d_;
};

} // namespace

// Going through a number drops leading zeros, and the padding then restores two digits: "007"
// becomes 7, then "07". The padding never cuts, so "123" stays three digits long.
QString modalidadeNormalizada(const QString& modalidade)
{
    const QString t = modalidade.trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    // Blank text comes back empty rather than as "00", so a lacking modality can still be
    // recognised. A number too large for an int also fails the conversion and comes back as text.
    if (!ok || t.isEmpty())
        return t;
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

ContaPagadora lerContaPagadora(db::Dataset& q)
{
    ContaPagadora c;
    // Without a row, existe stays false and the texts stay empty; verificaDiretorio relies on this
    // to stop the run.
    if (!q.Active() || q.IsEmpty())
        return c;
    Row r(q);
    c.existe = true;
// The macro builds the column name from the field name, so renaming a field also changes the
// column that is read. A name the query does not have raises nothing here: the field is just
// empty.
#define KF_TXT(name) c.name = r.text(#name)
    KF_TXT(DIRETORIO_ARQUIVO_REMESSA);
    KF_TXT(CODIGO_BANCO);
    KF_TXT(BANCO);
    KF_TXT(CODIGO_AGENCIA);
    KF_TXT(DIGITO_AGENCIA);
    KF_TXT(NUMERO_CONTA);
    KF_TXT(DIGITO_CONTA);
    KF_TXT(CODIGO_CONVENIO_PAGAMENTO);
    KF_TXT(TIPO_INSCRICAO_EMPRESA);
    KF_TXT(CNPJ_EMPRESA);
    KF_TXT(RAZAO_SOCIAL_EMPRESA);
    KF_TXT(ENDERECO);
    KF_TXT(CIDADE);
    KF_TXT(UF);
    KF_TXT(CEP);
    KF_TXT(COMPLEMENTO_CEP);
    KF_TXT(VERSAO_LEIAUTE_ARQUIVO_PAGFOR);
    KF_TXT(DENSIDADE_GRAVACAO_PAGFOR);
    KF_TXT(IDENTIFICACAO_EMPRESA);
    KF_TXT(CONTA_COMPLEMENTAR);
    KF_TXT(NUMERO_CONTA_HSBC);
    KF_TXT(CODIGO_CONVENIO_SANTANDER);
    KF_TXT(DIGITO_CONTA_HSBC);
#undef KF_TXT
    return c;
}

// A null SEQUENCIAL_PAGAMENTO becomes 0 and is then looked up as payment 0 by the queries of the
// run.
PagamentoEnviado lerPagamento(db::Dataset& q)
{
    PagamentoEnviado p;
    Row r(q);
    p.SEQUENCIAL_PAGAMENTO = r.integer("SEQUENCIAL_PAGAMENTO");
    p.DATA_PAGAMENTO = r.date("DATA_PAGAMENTO");
    p.NUMERO_PAGAMENTO = r.text("NUMERO_PAGAMENTO");
    p.RAZAO_SOCIAL_EMPRESA = r.text("RAZAO_SOCIAL_EMPRESA");
    p.SEQUENCIAL_CONTA_CORRENTE = r.integer("SEQUENCIAL_CONTA_CORRENTE");
    p.CODIGO_BANCO = r.text("CODIGO_BANCO");
    p.LEIAUTE_PAGFOR = r.text("LEIAUTE_PAGFOR");
    // Trimmed so that a padded "1 " still counts; null, "0" and "01" all give false.
    p.REMESSA_PIX = r.text("REMESSA_PIX").trimmed() == QLatin1String("1");
    return p;
}

// The modality is kept exactly as read, so "1" and "01" stay different here; modalidadeNormalizada
// is what makes them comparable.
Lote lerLote(db::Dataset& q)
{
    Lote l;
    Row r(q);
    l.MODALIDADE_PAGAMENTO = r.text("MODALIDADE_PAGAMENTO");
    l.FINALIDADE_DOC = r.text("FINALIDADE_DOC");
    l.NUMERO_LOTE = int(r.integer("NUMERO_LOTE"));
    l.QTDE_LOTES = r.text("QTDE_LOTES");
    return l;
}

// The result holds its own values, so it stays usable after q.Next(). verificaItens depends on
// that order, because its query is read forward only and a passed row cannot be read again.
ItemRemessa lerItem(db::Dataset& q)
{
    ItemRemessa i;
    Row r(q);
// Each macro fixes the conversion, and the field's type guards most mistakes: text or a date
// assigned to a qint64 field does not compile. Cents and plain integers share qint64, so that
// choice must be checked by eye.
#define KF_TXT(name) i.name = r.text(#name)
#define KF_CEN(name) i.name = r.cents(#name)
#define KF_DAT(name) i.name = r.date(#name)
    KF_TXT(TIPO);
    KF_TXT(SEQUENCIAL_ITEM_PAGAMENTO);
    i.SEQUENCIAL_TITULO_PAGAR = r.integer("SEQUENCIAL_TITULO_PAGAR");
    // Gives the same result as r.integer: a null or lacking column leaves the member's default of
    // 0.
    if (db::Field* f = q.FindField(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE")); f && !f->IsNull())
        i.ID_TITULO_PAGAR_MODALIDADE = f->AsLargeInt();
    i.CODIGO_FORNECEDOR = r.integer("CODIGO_FORNECEDOR");
    KF_TXT(NUMERO_TITULO);
    KF_TXT(MODALIDADE_PAGAMENTO);
    KF_TXT(FINALIDADE_DOC);
    KF_TXT(TIPO_DOCUMENTO);
    KF_TXT(CODIGO_COMPENSACAO);
    // Bank, agency and account codes are read as text because their leading zeros count: "0033"
    // read as an integer would become 33.
    KF_TXT(CODIGO_BANCO_FORNECEDOR);
    KF_TXT(CODIGO_AGENCIA_FORNECEDOR);
    KF_TXT(DIGITO_AGENCIA_FORNECEDOR);
    KF_TXT(CONTA_CORRENTE);
    KF_TXT(DIGITO_CONTA_CORRENTE);
    KF_TXT(TIPO_CONTA_TITULO_PAGAR);
    KF_TXT(COMP_TIPO_SERVICO);
    KF_TXT(RAZAO_SOCIAL_FAVORECIDO);
    KF_TXT(TIPO_PESSOA_FAVORECIDO);
    KF_TXT(CNPJ_FAVORECIDO);
    KF_TXT(ENDERECO_FORNECEDOR);
    KF_TXT(BAIRRO_FORNECEDOR);
    KF_TXT(CIDADE_FORNECEDOR);
    KF_TXT(CEP_FORNECEDOR);
    KF_TXT(UF_FORNECEDOR);
    KF_DAT(DATA_VENCIMENTO_SEM_FORMATO);
    KF_DAT(DATA_VENCIMENTO_ORIGINAL);
    KF_CEN(VALOR_BRUTO);
    KF_CEN(VALOR_DOCUMENTO);
    // Asked of the column again, since the line above has already turned null into 0: null gives 0
    // and true, a stored 0.00 gives 0 and false.
    i.VALOR_DOCUMENTO_VAZIO = r.vazio("VALOR_DOCUMENTO");
    KF_CEN(ABATIMENTO);
    // The same scaling serves both meanings: 2.50 reads as 250, which is 2.50 in money or 2.5
    // percent depending on TIPO_DESCONTO.
    KF_CEN(DESCONTO);
    KF_TXT(TIPO_DESCONTO);
    KF_DAT(DATA_DESCONTO1);
    KF_CEN(DESCONTO_DIARIO);
    KF_CEN(DESPESAS);
    KF_CEN(TAXA_BOLETO);
    KF_CEN(VALOR_MORA);
    KF_CEN(MULTA);
    KF_TXT(DIGITO_CODIGO_BARRA);
    KF_TXT(FATOR_VENCIMENTO);
    KF_TXT(CAMPO_LIVRE);
    KF_TXT(CARTEIRA);
    KF_TXT(NOSSO_NUMERO);
    KF_TXT(CODIGO_INDICE);
    KF_TXT(TIPO_PESSOA_PAGADOR);
    KF_TXT(CNPJ_CPF_PAGADOR);
    KF_TXT(RAZAO_SOCIAL_PAGADOR);
    KF_TXT(TIPO_PESSOA_SACADOR);
    KF_TXT(CNPJ_CPF_SACADOR);
    KF_TXT(RAZAO_SOCIAL_SACADOR);
    KF_TXT(NOME_CONTRIBUINTE);
    KF_TXT(CODIGO_RECEITA_TRIBUTO);
    KF_TXT(TIPO_CONTRIBUINTE);
    KF_TXT(ID_CONTRIBUINTE);
    KF_TXT(EXERCICIO);
    KF_TXT(NUMERO_REFERENCIA_TRIBUTO);
    KF_CEN(VALOR_RECEITA_BRUTA_ACUMULADA);
    KF_CEN(VALOR_OUTRAS_ENTIDADES);
    KF_TXT(CODIGO_BARRA_BOLETO);
    KF_DAT(DATA_VENCIMENTO_BOLETO);
    KF_DAT(DATA_PAGAMENTO_BOLETO);
    KF_TXT(PAGAMENTO_FGTS);
    KF_TXT(NUMERO_LACRE_CONECT_SOCIAL);
    KF_TXT(DIGITO_LACRE_CONECT_SOCIAL);
    // verificaItens keeps this value from the first row only, and escreveArquivo takes it as the
    // file's total when the profile asks for valorTotalDosItens.
    KF_CEN(VALOR_TOTAL);
    KF_TXT(CONTA_CORRENTE_HSBC);
    KF_TXT(DIGITO_CONTA_CORRENTE_HSBC);
    // A count of days, not money. KF_CEN would compile here too, but it would read the days as an
    // amount in cents.
    i.DIAS_ATRASO = r.integer("DIAS_ATRASO");
    KF_CEN(MORA_DIARIA);
    KF_DAT(DATA_PAGAMENTO_SEM_FORMATO);
    KF_TXT(LINHA_DIGITAVEL_BOLETO);
    KF_TXT(CODIGO_ISPB);
    KF_TXT(CHAVE_PIX);
    KF_TXT(TIPO_CHAVE);
    KF_TXT(PIX_QRCODE);
    KF_TXT(EMAIL_FORNECEDOR);
    KF_TXT(FONE_FORNECEDOR);
    KF_TXT(CODIGO_PARAMETRO_PAG_INSS);
    KF_TXT(INSCRICAO_ESTADUAL_TRIBUTO);
    KF_TXT(CODIGO_DIVIDA_ATIVA);
    KF_TXT(NUMERO_PARCELA_NOTIFICACAO);
    KF_TXT(RENAVAM);
    KF_TXT(NOVO_RENAVAM);
    KF_TXT(OBSERVACAO_PAGFOR);
    KF_TXT(UNIDADE_FEDERATIVA);
    KF_TXT(CODIGO_MUNICIPIO);
    KF_TXT(PLACA);
    KF_CEN(VALOR_HONORARIO);
    KF_TXT(INFORMACAO_PIX);
    KF_TXT(ID_FGTS);
    KF_TXT(RAZAO_SOCIAL_FORNECEDOR);
    KF_TXT(CGC_FORNECEDOR);
    KF_TXT(TIPO_PESSOA);
    KF_TXT(CPF_FORNECEDOR);
    KF_TXT(CPF_FAVORECIDO);
    KF_TXT(TIPO_CONTA);
    KF_TXT(HORA_CONSULTA_SALDO);
    KF_TXT(ORIGEM);
    KF_DAT(DATA_EMISSAO_SEM_FORMATO);
    KF_TXT(CODIGO_RASTREAMENTO);
    KF_TXT(INSTRUCAO);
    KF_TXT(MOEDA);
    KF_TXT(RECONHECIMENTO_DIVIDA);
    KF_TXT(CODIGO_MOTIVO_ALEGACAO);
    KF_TXT(INDICATIVO_FORMA_PAGAMENTO);
    KF_TXT(CODIGO_FILIAL);
    KF_TXT(DESCRICAO_MODALIDADE);
    KF_TXT(NUMERO_TITULO_BANCO);
    KF_TXT(NOME_BANCO_FORNECEDOR);
    KF_TXT(QTD_PAGAMENTOS);
#undef KF_TXT
#undef KF_CEN
#undef KF_DAT
    return i;
}

} // namespace kf::remittance
