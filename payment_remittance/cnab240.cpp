// The generic CNAB 240 remittance: its item checks and its records, on the
// shared run. Besides the layout's own checks, an item is refused before
// anything is written when it would be marked as sent without a record in the
// file (a modality this layout does not write, or no DOC purpose, which keeps
// it out of every batch), when a modality 18 item has no gross revenue, when
// a boleto's bar code (stored or rebuilt) is not 44 digits with a right check
// digit or its due-date factor cannot be computed, and when an amount of its
// records would be negative (the minus sign would make the line longer).
#include "payment_remittance/cnab240.h"

#include "core/util/check_digit.h"
#include "core/util/conversion_error.h"
#include "host/host_windows.h"
#include "payment_remittance/cnab240_records.h"
#include "payment_remittance/remittance_run.h"

#include <algorithm>
#include <vector>

namespace kf::remittance {

namespace {

bool vazio(const QString& s) { return s.trimmed().isEmpty(); }

QString nomeDoTitulo(const ItemRemessa& i)
{
    return vazio(i.NUMERO_TITULO) ? (i.TIPO + i.SEQUENCIAL_ITEM_PAGAMENTO).trimmed() : i.NUMERO_TITULO.trimmed();
}

bool codigoBarrasValido(const QString& codigo)
{
    if (codigo.size() != 44)
        return false;
    for (QChar c : codigo)
        if (!c.isDigit())
            return false;
    try {
        return ValidaCodigoBarras(codigo);
    } catch (const std::exception&) {
        return false;
    }
}

void escreve(EscritaRemessa& e)
{
    using namespace cnab240;
    TF_Enviar_Pagamento_Banco_Senha& senha = *e.formSenha;
    EstadoRemessa& st = estado();
    const QDate hoje = e.momento.date();

    TF_Enviar_Pagamento_Banco& envio = **e.formEnvio;
    db::Query& qLote = envio.Q_Lote;
    qLote.Close();
    qLote.ParamByName(QStringLiteral("SEQUENCIAL_PAGAMENTO")).SetAsInteger(e.pagamento.SEQUENCIAL_PAGAMENTO);
    qLote.Open();

    bool cabecalho = false;
    QString qtdeLotes;
    QString fgtsUltimoItem;
    for (; !qLote.Eof(); qLote.Next()) {
        const Lote lote = lerLote(qLote);
        qtdeLotes = lote.QTDE_LOTES;
        const QString m = modalidadeNormalizada(lote.MODALIDADE_PAGAMENTO);
        if (!cabecalho) {
            fileHeader(e.linhas, e.conta, e.pagamento, e.momento);
            ++senha.QtdeRegistrosGerados;
            ++senha.QtdeLancamentosGerados;
            cabecalho = true;
        }
        int registrosLote = 1;
        qint64 totalLote = 0;
        batchHeader(e.linhas, e.conta, lote, versaoLeiauteLote(m, e.conta, fgtsUltimoItem));
        ++registrosLote;
        ++senha.QtdeRegistrosGerados;
        ++senha.QtdeLancamentosGerados;

        abreItens(**e.formEnvio, &lote.MODALIDADE_PAGAMENTO, &lote.FINALIDADE_DOC);
        const Segmentos segmentos = segmentosDaModalidade(m);
        int registro = 0;
        auto detalhe = [&]() {
            ++st.QtdeDetalhesGerados;
            ++registrosLote;
            ++senha.QtdeLancamentosGerados;
        };
        for (db::Query& q = envio.Q_Arquivo; !q.Eof(); q.Next()) {
            const ItemRemessa item = lerItem(q);
            fgtsUltimoItem = item.PAGAMENTO_FGTS;
            ++registro;
            const ValoresItem v = valoresDoItem(item, e.pagamento, hoje);
            switch (segmentos) {
            case Segmentos::AB:
                segmentA(e.linhas, e.conta, lote, registro, item, e.pagamento, v);
                detalhe();
                segmentB(e.linhas, e.conta, lote, ++registro, item, v);
                break;
            case Segmentos::JJ52:
                segmentJ(e.linhas, e.conta, lote, registro, item, e.pagamento, v);
                detalhe();
                segmentJ52(e.linhas, e.conta, lote, ++registro, item);
                break;
            case Segmentos::O:
                segmentO(e.linhas, e.conta, lote, registro, item);
                if (item.PAGAMENTO_FGTS.trimmed() == QLatin1String("1")) {
                    detalhe();
                    segmentW(e.linhas, e.pagamento, lote, ++registro, item);
                }
                break;
            case Segmentos::N:
                segmentN(e.linhas, e.conta, lote, registro, item, e.pagamento);
                break;
            case Segmentos::Nenhum:
                // Refused by the item checks; nothing is written for it.
                --registro;
                continue;
            }
            detalhe();
            totalLote += v.valor;
            if (e.linhas.size() > (1 << 16))
                e.commit();
        }
        batchTrailer(e.linhas, e.conta, lote, registrosLote, totalLote);
        ++senha.QtdeLancamentosGerados;
        ++senha.QtdeRegistrosGerados;
    }
    ++senha.QtdeLancamentosGerados;
    ++senha.QtdeRegistrosGerados;
    fileTrailer(e.linhas, e.conta, qtdeLotes, senha.QtdeLancamentosGerados);
}

} // namespace

namespace cnab240 {

void verificaItem(const ItemRemessa& i, const ContaPagadora& conta, const PagamentoEnviado& pagamento,
                  const QDate& hoje, LogRemessa& log)
{
    auto falha = [&](const QString& mensagem) { log.GravaLogRemessa(mensagem, i.SEQUENCIAL_TITULO_PAGAR, i.CODIGO_FORNECEDOR); };
    const QString m = modalidadeNormalizada(i.MODALIDADE_PAGAMENTO);
    const bool titulo = i.TIPO.trimmed() == QLatin1String("D");
    static const QStringList contaCredito = {"01", "03", "05", "41", "43"};

    if ((contaCredito.contains(m) || m == QLatin1String("30") || m == QLatin1String("31")) && vazio(i.CODIGO_BANCO_FORNECEDOR))
        falha(QStringLiteral("Código banco fornecedor incorreto!"));
    if (m == QLatin1String("02") && (vazio(i.CODIGO_AGENCIA_FORNECEDOR) || vazio(i.DIGITO_AGENCIA_FORNECEDOR)))
        falha(QStringLiteral("Verifique a Agencia e dígito da Agência!"));
    if (contaCredito.contains(m) && (vazio(i.CODIGO_AGENCIA_FORNECEDOR) || vazio(i.DIGITO_AGENCIA_FORNECEDOR) ||
                                     vazio(i.CONTA_CORRENTE) || vazio(i.DIGITO_CONTA_CORRENTE)))
        falha(QStringLiteral("Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!"));
    if (m == QLatin1String("31")) {
        const bool bradesco = i.CODIGO_BANCO_FORNECEDOR.trimmed().toInt() == 237;
        if (bradesco && vazio(i.CARTEIRA))
            falha(QStringLiteral("O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 31!"));
        const QString chave =
            (i.CODIGO_BANCO_FORNECEDOR.trimmed() == QLatin1String("237") ? i.NOSSO_NUMERO : i.CAMPO_LIVRE).trimmed();
        if (chave.size() < 5 || vazio(i.DIGITO_CODIGO_BARRA) || vazio(i.CODIGO_INDICE))
            falha(QStringLiteral("A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!"));
        if (vazio(i.FATOR_VENCIMENTO))
            falha(QStringLiteral("O campo \"Fator Vencimento\" não pode ser zero, para títulos com modalidade pagamento 31!"));
    }
    if (titulo && m == QLatin1String("01") &&
        (i.TIPO_DOCUMENTO.trimmed() == QLatin1String("01") || i.TIPO_DOCUMENTO.trimmed() == QLatin1String("03"))) {
        QString n = i.NUMERO_TITULO.left(10);
        n.remove(n.indexOf(QLatin1Char('-')) >= 0 ? n.indexOf(QLatin1Char('-')) : n.size(), 1);
        n.remove(n.indexOf(QLatin1Char('/')) >= 0 ? n.indexOf(QLatin1Char('/')) : n.size(), 1);
        bool ok = false;
        n.trimmed().toLongLong(&ok);
        if (!ok)
            falha(QStringLiteral("Para a modalidade de pagamento 01 e tipo de documento 01 ou 03, este número de título não é válido!"));
    }
    if (vazio(conta.VERSAO_LEIAUTE_ARQUIVO_PAGFOR) || vazio(conta.DENSIDADE_GRAVACAO_PAGFOR))
        falha(QStringLiteral("Os campos \"Versão Layout Arquivo\" e \"Densidade Gravação Remessa\" não estão preenchidos "
                             "corretamente no Cadastro do Banco ") +
              conta.CODIGO_BANCO);

    // An item that would be marked sent without a record in the file.
    if (!vazio(i.MODALIDADE_PAGAMENTO)) {
        if (cnab240::segmentosDaModalidade(m) == cnab240::Segmentos::Nenhum)
            falha(QStringLiteral("Modalidade de pagamento %1 não é gerada no arquivo CNAB 240 (título %2)!")
                      .arg(i.MODALIDADE_PAGAMENTO.trimmed(), nomeDoTitulo(i)));
        else if (vazio(i.FINALIDADE_DOC))
            falha(QStringLiteral("Finalidade DOC não preenchida: o título %1 da modalidade de pagamento %2 ficaria fora do arquivo!")
                      .arg(nomeDoTitulo(i), i.MODALIDADE_PAGAMENTO.trimmed()));
    }
    if (m == QLatin1String("18") && i.VALOR_RECEITA_BRUTA_ACUMULADA == 0)
        falha(QStringLiteral("O campo \"Valor Receita Bruta Acumulada\" não pode ser zero, para títulos com modalidade "
                             "pagamento 18 (título %1)!")
                  .arg(nomeDoTitulo(i)));
    const Segmentos segmentos = cnab240::segmentosDaModalidade(m);
    if (segmentos == Segmentos::JJ52) {
        if (i.VALOR_DOCUMENTO == 0) {
            // Rebuilt from the due date: factor 0 (07/10/1997) or none counts as missing.
            if (!i.DATA_VENCIMENTO_ORIGINAL.isValid() || i.DATA_VENCIMENTO_ORIGINAL <= QDate(1997, 10, 7))
                falha(QStringLiteral("A data de vencimento do título %1 não permite calcular o fator de vencimento do "
                                     "código de barras!")
                          .arg(nomeDoTitulo(i)));
            else if (!codigoBarrasValido(codigoBarrasSegmentoJ(i)))
                falha(QStringLiteral("O código de barras montado para o título %1 não tem 44 dígitos com o dígito "
                                     "verificador correto!")
                          .arg(nomeDoTitulo(i)));
        } else if (!codigoBarrasValido(codigoBarrasSegmentoJ(i))) {
            falha(QStringLiteral("O código de barras do título %1 não confere com o seu dígito verificador!")
                      .arg(nomeDoTitulo(i)));
        }
    }

    // Amounts the item's records carry: none may be negative.
    const ValoresItem v = valoresDoItem(i, pagamento, hoje);
    std::vector<qint64> valores = {v.valor};
    switch (segmentos) {
    case Segmentos::AB:
        valores.insert(valores.end(), {i.ABATIMENTO, v.descontos, i.VALOR_MORA});
        break;
    case Segmentos::JJ52:
        valores.insert(valores.end(), {v.descontos, v.acrescimos});
        break;
    case Segmentos::N:
        valores.insert(valores.end(), {i.MULTA, i.VALOR_MORA + i.VALOR_OUTRAS_ENTIDADES, i.VALOR_OUTRAS_ENTIDADES,
                                       i.VALOR_RECEITA_BRUTA_ACUMULADA});
        break;
    case Segmentos::O:
    case Segmentos::Nenhum:
        break;
    }
    if (std::any_of(valores.begin(), valores.end(), [](qint64 x) { return x < 0; }))
        falha(QStringLiteral("O valor a pagar do título %1, seus acréscimos e descontos não podem ser negativos!")
                  .arg(nomeDoTitulo(i)));
    else if (segmentos == Segmentos::JJ52 && v.valor - v.acrescimos + v.descontos < 0)
        falha(QStringLiteral("Os acréscimos do título %1 são maiores que o valor a pagar somado aos descontos: o valor "
                             "do documento não pode ser negativo!")
                  .arg(nomeDoTitulo(i)));
}

} // namespace cnab240

PerfilGerador cnab240::perfil()
{
    // The shared run's defaults are this generator's.
    PerfilGerador p;
    p.tag = QStringLiteral("/*PRG #7863*/");
    p.verificaItem = cnab240::verificaItem;
    p.escreve = escreve;
    return p;
}

void GeraPagamentoEletronicoCNAB240(TF_Enviar_Pagamento_Banco** formEnvio, TF_Enviar_Pagamento_Banco_Senha* formSenha)
{
    executaRemessa(formEnvio, formSenha, cnab240::perfil());
}

} // namespace kf::remittance
