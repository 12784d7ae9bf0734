// Shared types of the boleto engine: the enumerations of the model (their
// ordinals are the stored values, one byte each), the fixed-point currency and
// the engine's exception.
#pragma once

#include <QMetaObject>
#include <QMetaType>
#include <QString>
#include <QtGlobal>
#include <stdexcept>

namespace kf::boleto {
Q_NAMESPACE

// Dates as the engine shows and reads them: the library's short date format
// (kf::ShortDateFormat; "MM" are the months, "mm" would be minutes), written
// here again because the engine links nothing of core/.
inline constexpr char16_t kFormatoData[] = u"dd/MM/yyyy";

enum TTipoInscricao : quint8 { tiPessoaFisica, tiPessoaJuridica, tiOutro };
Q_ENUM_NS(TTipoInscricao)

enum TAceiteDocumento : quint8 { adSim, adNao };
Q_ENUM_NS(TAceiteDocumento)

enum TImprimeComprovanteEntrega : quint8 { aSim, aNao };
Q_ENUM_NS(TImprimeComprovanteEntrega)

enum TImprimeFichaRegistro : quint8 { tSim, tNao };
Q_ENUM_NS(TImprimeFichaRegistro)

enum TEmissaoBoleto : quint8 { ebBancoEmite, ebClienteEmite, ebBancoReemite, ebBancoNaoReemite };
Q_ENUM_NS(TEmissaoBoleto)

// Collection files (the container comes with the collection-file work).
enum TLayoutArquivo : quint8 { laCNAB240, laCNAB400, laOutro };
Q_ENUM_NS(TLayoutArquivo)

enum TTipoMovimento : quint8 { tmRemessa, tmRetorno, tmRemessaTeste, tmRetornoTeste, tmOutro };
Q_ENUM_NS(TTipoMovimento)

enum TEspecieDocumento : quint8 {
    edAluguel,
    edApoliceSeguro,
    edCheque,
    edContrato,
    edContribuicaoConfederativa,
    edCosseguros,
    edDividaAtivaEstado,
    edDividaAtivaMunicipio,
    edDividaAtivaUniao,
    edDuplicataMercantil,
    edDuplicataMercantialIndicacao,
    edDuplicataRural,
    edDuplicataServico,
    edDuplicataServicoIndicacao,
    edFatura,
    edLetraCambio,
    edMensalidadeEscolar,
    edNotaCreditoComercial,
    edNotaCreditoExportacao,
    edNotaCreditoIndustrial,
    edNotaCreditoRural,
    edNotaDebito,
    edNotaPromissoria,
    edNotaPromissoriaRural,
    edNotaSeguro,
    edOutros,
    edParcelaConsorcio,
    edRecibo,
    edTriplicataMercantil,
    edTriplicataServico,
    edWarrant
};
Q_ENUM_NS(TEspecieDocumento)

// 0-13 remittance instructions, 14-70 return occurrences.
enum TTipoOcorrencia : quint8 {
    toRemessaRegistrar,
    toRemessaBaixar,
    toRemessaDebitarEmConta,
    toRemessaConcederAbatimento,
    toRemessaCancelarAbatimento,
    toRemessaConcederDesconto,
    toRemessaCancelarDesconto,
    toRemessaAlterarVencimento,
    toRemessaProtestar,
    toRemessaCancelarInstrucaoProtesto,
    toRemessaDispensarJuros,
    toRemessaAlterarNomeEnderecoSacado,
    toRemessaAlterarNumeroControle,
    toRemessaOutrasOcorrencias,
    toRetornoRegistroConfirmado,
    toRetornoRegistroRecusado,
    toRetornoComandoRecusado,
    toRetornoLiquidado,
    toRetornoLiquidadoEmCartorio,
    toRetornoLiquidadoParcialmente,
    toRetornoLiquidadoSaldoRestante,
    toRetornoLiquidadoSemRegistro,
    toRetornoLiquidadoPorConta,
    toRetornoBaixaSolicitada,
    toRetornoBaixado,
    toRetornoBaixadoPorDevolucao,
    toRetornoBaixadoFrancoPagamento,
    toRetornoBaixaPorProtesto,
    toRetornoRecebimentoInstrucaoBaixar,
    toRetornoBaixaOuLiquidacaoEstornada,
    toRetornoTituloEmSer,
    toRetornoRecebimentoInstrucaoConcederAbatimento,
    toRetornoAbatimentoConcedido,
    toRetornoRecebimentoInstrucaoCancelarAbatimento,
    toRetornoAbatimentoCancelado,
    toRetornoRecebimentoInstrucaoConcederDesconto,
    toRetornoDescontoConcedido,
    toRetornoRecebimentoInstrucaoCancelarDesconto,
    toRetornoDescontoCancelado,
    toRetornoRecebimentoInstrucaoAlterarDados,
    toRetornoDadosAlterados,
    toRetornoRecebimentoInstrucaoAlterarVencimento,
    toRetornoVencimentoAlterado,
    toRetornoAlteracaoDadosNovaEntrada,
    toRetornoAlteracaoDadosBaixa,
    toRetornoRecebimentoInstrucaoProtestar,
    toRetornoProtestado,
    toRetornoRecebimentoInstrucaoSustarProtesto,
    toRetornoProtestoSustado,
    toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente,
    toRetornoDebitoEmConta,
    toRetornoRecebimentoInstrucaoAlterarNomeSacado,
    toRetornoNomeSacadoAlterado,
    toRetornoRecebimentoInstrucaoAlterarEnderecoSacado,
    toRetornoEnderecoSacadoAlterado,
    toRetornoEncaminhadoACartorio,
    toRetornoRetiradoDeCartorio,
    toRetornoRecebimentoInstrucaoDispensarJuros,
    toRetornoJurosDispensados,
    toRetornoManutencaoTituloVencido,
    toRetornoRecebimentoInstrucaoAlterarTipoCobranca,
    toRetornoTipoCobrancaAlterado,
    toRetornoDespesasProtesto,
    toRetornoDespesasSustacaoProtesto,
    toRetornoDebitoCustasAntecipadas,
    toRetornoCustasCartorioDistribuidor,
    toRetornoCustasEdital,
    toRetornoProtestoOuSustacaoEstornado,
    toRetornoDebitoTarifas,
    toRetornoAcertoDepositaria,
    toRetornoOutrasOcorrencias
};
Q_ENUM_NS(TTipoOcorrencia)

// Money: a 64-bit count of ten-thousandths (four decimal places). No floating
// point anywhere; conversions from text are exact or refused.
class TblMoeda {
public:
    constexpr TblMoeda() = default;
    static constexpr TblMoeda fromRaw(qint64 raw) { TblMoeda m; m.m_raw = raw; return m; }
    static constexpr TblMoeda fromCentavos(qint64 c) { return fromRaw(c * 100); }
    constexpr qint64 raw() const { return m_raw; }
    // Whole cents, rounding half away from zero (the bar code's amount).
    constexpr qint64 centavos() const
    {
        return m_raw >= 0 ? (m_raw + 50) / 100 : -((-m_raw + 50) / 100);
    }
    // Accepts "123,45", "1.234,5678", "123.45", "-7"; at most four decimals.
    // With a decimal comma, dots before it group thousands ("1.234.567,89")
    // and must stand every three digits; without a comma one dot is the
    // decimal point, but a dot followed by exactly three digits ("1.234") is
    // refused as ambiguous. Returns false (and leaves *out alone) when the
    // text is not an amount; `motivo`, when given, then says why when the
    // text looks like an amount written the wrong way.
    static bool parse(const QString& text, TblMoeda* out, QString* motivo = nullptr);
    // "1234,5600" style: the amount with its four decimals and a comma.
    QString toString() const;
    friend constexpr bool operator==(TblMoeda a, TblMoeda b) { return a.m_raw == b.m_raw; }

private:
    qint64 m_raw = 0;
};

// Every refusal of the engine: the message is the system's own text.
class __attribute__((visibility("default"))) EblErro : public std::runtime_error {
public:
    explicit EblErro(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString& mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

} // namespace kf::boleto

Q_DECLARE_METATYPE(kf::boleto::TblMoeda)
