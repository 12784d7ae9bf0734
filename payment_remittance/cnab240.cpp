// The generic CNAB 240 remittance: its item checks and its records, on the
// shared run. Besides the layout's own checks, an item is refused before
// anything is written when it would be marked as sent without a record in the
// file (a modality this layout does not write, or no DOC purpose, which keeps
// it out of every batch), when a modality 18 item has no gross revenue, when
// a boleto's bar code (stored or rebuilt) is not 44 digits with a right check
// digit or its due-date factor cannot be computed, when a segment O bar code
// is not 44 digits with a right general digit, when a numeric field its
// records write as stored holds anything but digits (a stripped "12-3" would
// be another agency), and when an amount of its records would be negative
// (the minus sign would make the line longer).
#include "payment_remittance/cnab240.h"

#include "core/util/check_digit.h"
#include "core/util/conversion_error.h"
#include "host/host_windows.h"
#include "payment_remittance/cnab240_comum.h"
#include "payment_remittance/cnab240_records.h"
#include "payment_remittance/escrita_lotes.h"
#include "payment_remittance/remittance_run.h"
#include "payment_remittance/verificacao_lote.h"

#include <algorithm>
#include <vector>

namespace kf::remittance {

namespace {

// The segment O bar code (a collection code, first digit 8) as the segment
// writes it (its first 44 characters; anything after them must be blank):
// 44 digits whose general digit at position 4 is the modulo 10 digit of the
// other 43 when the value kind at position 3 is 6 or 7, their modulo 11
// digit when it is 8 or 9.
bool codigoBarrasArrecadacaoValido(const QString& armazenado)
{
    const QString codigo = armazenado.left(44);
    if (codigo.size() != 44 || !std::all_of(codigo.begin(), codigo.end(), [](QChar c) { return c.isDigit(); }) ||
        !armazenado.mid(44).trimmed().isEmpty())
        return false;
    const char16_t tipo = codigo[2].unicode();
    const int modulo = (tipo == u'6' || tipo == u'7') ? 10 : (tipo == u'8' || tipo == u'9') ? 11 : 0;
    if (modulo == 0)
        return false;
    const QString semDigito = codigo.left(3) + codigo.mid(4);
    return DigitoModulo(semDigito, modulo) == codigo[3].unicode() - u'0';
}

} // namespace

namespace cnab240 {

void verificaItem(const ItemRemessa& i, const ContaPagadora& conta, const PagamentoEnviado& pagamento,
                  const QDate& hoje, LogRemessa& log)
{
    auto falha = [&](const QString& mensagem) { log.GravaLogRemessa(mensagem, i.SEQUENCIAL_TITULO_PAGAR, i.CODIGO_FORNECEDOR); };
    const QString m = modalidadeNormalizada(i.MODALIDADE_PAGAMENTO);
    const bool titulo = i.TIPO.trimmed() == QLatin1String("D");
    const Segmentos segmentos = cnab240::segmentosDaModalidade(m);
    // Credits to an account (segments A and B) and boletos (J and J-52).
    const bool contaCredito = segmentos == Segmentos::AB;

    if ((contaCredito || segmentos == Segmentos::JJ52) && vazio(i.CODIGO_BANCO_FORNECEDOR))
        falha(QStringLiteral("Código banco fornecedor incorreto!"));
    if (m == QLatin1String("02") && (vazio(i.CODIGO_AGENCIA_FORNECEDOR) || vazio(i.DIGITO_AGENCIA_FORNECEDOR)))
        falha(QStringLiteral("Verifique a Agencia e dígito da Agência!"));
    if (contaCredito && (vazio(i.CODIGO_AGENCIA_FORNECEDOR) || vazio(i.DIGITO_AGENCIA_FORNECEDOR) ||
                                     vazio(i.CONTA_CORRENTE) || vazio(i.DIGITO_CONTA_CORRENTE)))
        falha(QStringLiteral("Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!"));
    if (m == QLatin1String("31") && i.CODIGO_BANCO_FORNECEDOR.trimmed().toInt() == 237 && vazio(i.CARTEIRA))
        falha(QStringLiteral("O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 31!"));
    verificaLinhaDigitavel31(i, falha);
    verificaNumeroTitulo01(i, falha);
    if (vazio(conta.VERSAO_LEIAUTE_ARQUIVO_PAGFOR) || vazio(conta.DENSIDADE_GRAVACAO_PAGFOR))
        falha(QStringLiteral("Os campos \"Versão Layout Arquivo\" e \"Densidade Gravação Remessa\" não estão preenchidos "
                             "corretamente no Cadastro do Banco ") +
              conta.CODIGO_BANCO);

    // An item that would be marked sent without a record in the file.
    verificaRegistroDoItem(i, segmentos != Segmentos::Nenhum, falha);
    verificaReceitaBruta(i, falha);
    if (segmentos == Segmentos::JJ52)
        verificaCodigoBarrasJ(i, i.DATA_VENCIMENTO_ORIGINAL, falha);

    if (segmentos == Segmentos::O && !codigoBarrasArrecadacaoValido(i.CODIGO_BARRA_BOLETO))
        falha(mensagemCodigoBarrasInvalido(i));
    verificaCamposNumericos(layoutsDoItem(i), i, conta, falha);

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
    const qint64 documento = v.valor - v.acrescimos + v.descontos;
    verificaValores(i, valores, segmentos == Segmentos::JJ52 ? &documento : nullptr, falha);
}

} // namespace cnab240

PerfilGerador cnab240::perfil()
{
    // The shared run's defaults are this generator's.
    PerfilGerador p;
    p.tag = QStringLiteral("/*PRG #7863*/");
    p.verificaItem = cnab240::verificaItem;
    p.escreve = escritaEmLotes(cnab240::registros());
    return p;
}

void GeraPagamentoEletronicoCNAB240(TF_Enviar_Pagamento_Banco** formEnvio, TF_Enviar_Pagamento_Banco_Senha* formSenha)
{
    executaRemessa(formEnvio, formSenha, cnab240::perfil());
}

} // namespace kf::remittance
