// Itaú's CNAB 240 return reader: segments A, J (every J), O and N at Itaú's
// positions, keys and NUMERO_PAGAMENTO the trimmed field (digits only), each
// record judging the kind of file by its five codes ("00" anywhere: a payment
// confirmation; else a scheduling confirmation, "OK" by "BD").
// - A "BD" row gets AGENDAMENTO 1: in a file mixing both kinds no scheduling
//   is posted as a payment.
// - At the end the caption follows the final kind of file.
// - Segment N's table puts the amount paid at 86-100 and the date at
//   100-107. The amounts of this layout are 15 digits and its dates 8, so the
//   amount keeps 86-100 and the date is the 8 columns after it, 101-108.
//   The table's fields are checked apart when it compiles.
#include "host/host_windows.h"
#include "payment_return/retorno_banco.h"

namespace kf::payment_return::banco {

namespace {

using comum::CampoTotal;

constexpr SegmentoBanco kSegmentosItau[] = {
    // seg  documento   fornecedor  banco     agência   díg.ag.   conta     díg.cc.   pago        vencimento  pagamento
    {{'A', {74, 93}, {44, 73}, {21, 23}, {24, 28}, {29, 29}, {30, 41}, {42, 42}, {163, 177}, {94, 101}, {155, 162},
      CampoTotal::DadosBancarios},
     {120, 134}, {}},
    {{'J', {183, 202}, {62, 91}, {18, 20}, {}, {}, {}, {}, {153, 167}, {92, 99}, {145, 152}, CampoTotal::BancoFornecedor},
     {100, 114}, {}},
    {{'O', {175, 194}, {66, 95}, {18, 20}, {38, 41}, {}, {42, 48}, {}, {122, 136}, {96, 103}, {137, 144},
      CampoTotal::DadosBancariosSe356},
     {122, 136}, {}},
    {{'N', {196, 215}, {166, 195}, {1, 3}, {}, {}, {}, {}, {86, 100}, {101, 108}, {101, 108}, CampoTotal::DadosBancarios},
     {44, 58}, {}},
};
static_assert(camposSeparados(kSegmentosItau));

void inicia(TF_Processar_Retorno& form) { form.ArquivoAgendamento = 1; }

void julga(TF_Processar_Retorno& form, const Ocorrencias& oc, Estado& estado)
{
    const bool pagamento = oc.tem(QLatin1StringView("00"));
    form.ArquivoAgendamento = pagamento ? 0 : 1;
    form.Label8.Caption = pagamento ? QStringLiteral("Confirmação de Pagamentos") : QStringLiteral("Confirmação de Agendamento");
    estado.pagamento = estado.pagamento || pagamento;
}

Situacao situacao(const Ocorrencias& oc, Estado& estado)
{
    if (oc.tem(QLatin1StringView("00")))
        return Situacao::Pago;
    if (oc.tem(QLatin1StringView("BD")))
        return Situacao::Agendado;
    estado.rejeicaoAgendamento = true;
    return Situacao::Rejeitado;
}

void conclui(TF_Processar_Retorno& form, const Estado& estado)
{
    form.ArquivoAgendamento = estado.pagamento ? 0 : 1;
    form.b_processa.Enabled = estado.pagamento || estado.rejeicaoAgendamento;
    form.Label8.Caption = estado.pagamento ? QStringLiteral("Confirmação de Pagamentos")
                                           : QStringLiteral("Confirmação de Agendamento");
}

} // namespace

const RegrasBanco& regrasItau()
{
    static const RegrasBanco regras{
        .segmentos = kSegmentosItau,
        .perfil = {.tagItem = QStringLiteral("/*PRG# 7327*/"),
                   .registro52 = Registro52::Nenhum,
                   .chave = ChaveDocumento::CampoInteiro,
                   .chaveComTipo = false},
        .bancoComConta = QStringLiteral("341"),
        .inicia = inicia,
        .julga = julga,
        .situacao = situacao,
        .conclui = conclui,
    };
    return regras;
}

} // namespace kf::payment_return::banco

namespace kf::payment_return {

void ProcessaRetornoItau(TF_Processar_Retorno** formRetorno) { banco::processaRetornoBanco(formRetorno, banco::regrasItau()); }

} // namespace kf::payment_return
