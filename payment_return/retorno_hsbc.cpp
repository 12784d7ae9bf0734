// HSBC's CNAB 240 return reader: segments A and J (every J, the record "52"
// too), amounts as a whole part and two cent digits, the kind of file from
// position 181 of the header (1: a consistency file, judged by "BD"; else a
// payment confirmation, judged by "00"), one occurrence code, and transfers
// in batches of service type "50" looked up by 74-89 whatever the segment.
// An accepted scheduling ("BD") gets AGENDAMENTO 1, so a consistency file
// whose button a rejection enabled posts no scheduling as a payment.
#include "core/fixedwidth/fixed_width.h"
#include "core/util/conversion_error.h"
#include "host/host_windows.h"
#include "payment_return/retorno_banco.h"

namespace kf::payment_return::banco {

namespace {

using comum::CampoTotal;

constexpr comum::Posicoes kTipoArquivo{181, 181};

constexpr SegmentoBanco kSegmentosHSBC[] = {
    // seg  documento  fornecedor  banco     agência   díg.ag. conta     díg.cc.   valor(inteiro) vencimento pagamento
    {{'A', {74, 89}, {44, 73}, {21, 23}, {24, 28}, {}, {30, 41}, {42, 42}, {122, 132}, {94, 101}, {94, 101},
      CampoTotal::DadosBancarios},
     {}, {133, 134}},
    {{'J', {183, 202}, {62, 91}, {18, 20}, {}, {}, {}, {}, {155, 165}, {92, 99}, {145, 152}, CampoTotal::BancoFornecedor},
     {}, {166, 167}},
};
static_assert(camposSeparados(kSegmentosHSBC));

void cabecalho(TF_Processar_Retorno& form, QByteArrayView linha, Estado& estado)
{
    const QByteArrayView tipo = comum::bruto(linha, kTipoArquivo);
    if (!comum::soDigitosEm(tipo))
        throw ConversionError(
            comum::linhaErro(1, ConversionError::notAnInteger(fixedwidth::decodeWindows1252(tipo)).message()));
    estado.tipoArquivo = tipo.toByteArray().toInt();
    form.ArquivoAgendamento = estado.tipoArquivo;
    form.Label8.Caption = estado.tipoArquivo == 1 ? QStringLiteral("Consistência de Arquivo")
                                                  : QStringLiteral("Confirmação de Pagamentos");
}

Situacao situacao(const Ocorrencias& oc, Estado& estado)
{
    if (estado.tipoArquivo == 1) {
        if (oc.tem(QLatin1StringView("BD")))
            return Situacao::Agendado;
        estado.rejeicaoAgendamento = true;
        return Situacao::Rejeitado;
    }
    return oc.tem(QLatin1StringView("00")) ? Situacao::Pago : Situacao::Rejeitado;
}

// A consistency file with every record accepted has nothing to post.
void conclui(TF_Processar_Retorno& form, const Estado& estado)
{
    form.b_processa.Enabled = !(form.ArquivoAgendamento == 1 && !estado.rejeicaoAgendamento);
}

} // namespace

const RegrasBanco& regrasHSBC()
{
    static const RegrasBanco regras{
        .segmentos = kSegmentosHSBC,
        .perfil = {.tagItem = QStringLiteral("/*PRG# 7328*/"),
                   .registro52 = Registro52::Nenhum,
                   .chave = ChaveDocumento::CampoInteiro,
                   .chaveComTipo = false},
        .ocorrencias = 1,
        .servicoTransferencia = "50",
        .chaveTransferencia = {74, 89},
        .cabecalho = cabecalho,
        .situacao = situacao,
        .conclui = conclui,
    };
    return regras;
}

} // namespace kf::payment_return::banco

namespace kf::payment_return {

void ProcessaRetornoHSBC(TF_Processar_Retorno** formRetorno) { banco::processaRetornoBanco(formRetorno, banco::regrasHSBC()); }

} // namespace kf::payment_return
