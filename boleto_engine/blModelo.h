// The boleto data model: title, beneficiary, payer and guarantor, bank
// account, bank and address. Sub-objects are held by value, so every title
// owns exactly one of each from construction to destruction and a copy never
// shares them. The published fields carry Qt property metadata so that a
// caller (the command-line front, for one) can write them by property path,
// e.g. "Cedente.ContaBancaria.Banco.Codigo".
//
// Derived values (check digits, bar code, typeable line, bank digit and name)
// are computed afresh from the fields on every read; setting a field never
// validates anything.
#pragma once

#include "boleto_engine/blCodigoBarras.h"
#include "boleto_engine/blTipos.h"

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <functional>

namespace kf::boleto {


class TblEndereco {
    Q_GADGET
    Q_PROPERTY(QString Rua MEMBER Rua)
    Q_PROPERTY(QString Numero MEMBER Numero)
    Q_PROPERTY(QString Complemento MEMBER Complemento)
    Q_PROPERTY(QString Bairro MEMBER Bairro)
    Q_PROPERTY(QString Cidade MEMBER Cidade)
    Q_PROPERTY(QString Estado READ Estado WRITE setEstado)
    Q_PROPERTY(QString CEP READ CEP WRITE setCEP)
    Q_PROPERTY(QString EMail MEMBER EMail)
public:
    QString Rua;
    QString Numero;
    QString Complemento;
    QString Bairro;
    QString Cidade;
    QString EMail;

    // State abbreviation: at most 2 characters, longer values are cut.
    const QString& Estado() const { return m_estado; }
    void setEstado(const QString& v) { m_estado = v.left(2); }
    // Postal code: at most 8 characters, longer values are cut.
    const QString& CEP() const { return m_cep; }
    void setCEP(const QString& v) { m_cep = v.left(8); }

    void Assign(const TblEndereco& s) { *this = s; }

private:
    QString m_estado;
    QString m_cep;
};

class TblBanco {
    Q_GADGET
    Q_PROPERTY(QString Codigo READ Codigo WRITE setCodigo)
    Q_PROPERTY(QString Digito READ Digito)
    Q_PROPERTY(QString Nome READ Nome)
public:
    // Empty, or exactly three characters.
    const QString& Codigo() const { return m_codigo; }
    // F(value, 3); "000" clears the code. A value F would cut to another
    // bank's code (more than three significant characters, "1341") is kept
    // aside, and the bar code refuses it.
    void setCodigo(const QString& v);
    // The value given when it did not fit three characters; empty otherwise.
    const QString& CodigoRecusado() const { return m_recusado; }
    // Modulo 11 (weights 2-9) of the code; empty when there is no code.
    QString Digito() const;
    // The bank's name through its rule class; throws when there is none.
    QString Nome() const;

    void Assign(const TblBanco& s)
    {
        setCodigo(s.m_codigo);
        m_recusado = s.m_recusado;
    }

private:
    QString m_codigo;
    QString m_recusado;
};

class TblContaBancaria {
    Q_GADGET
    Q_PROPERTY(kf::boleto::TblBanco* Banco READ bancoPtr)
    Q_PROPERTY(QString CodigoAgencia MEMBER CodigoAgencia)
    Q_PROPERTY(QString DigitoAgencia MEMBER DigitoAgencia)
    Q_PROPERTY(QString PostoAgencia MEMBER PostoAgencia)
    Q_PROPERTY(QString NumeroConta MEMBER NumeroConta)
    Q_PROPERTY(QString DigitoConta MEMBER DigitoConta)
    Q_PROPERTY(QString BancoCorrespondente MEMBER BancoCorrespondente)
    Q_PROPERTY(QString CodigoAgenciaCorrespondente MEMBER CodigoAgenciaCorrespondente)
    Q_PROPERTY(QString DigitoAgenciaCorrespondente MEMBER DigitoAgenciaCorrespondente)
    Q_PROPERTY(QString NumeroContaCorrespondente MEMBER NumeroContaCorrespondente)
    Q_PROPERTY(QString DigitoContaCorrespondente MEMBER DigitoContaCorrespondente)
    Q_PROPERTY(QString CIP MEMBER CIP)
    Q_PROPERTY(QString NomeCliente MEMBER NomeCliente)
    Q_PROPERTY(QString TipoConta MEMBER TipoConta)
    Q_PROPERTY(QString UsoBanco MEMBER UsoBanco)
    Q_PROPERTY(QString TipoContrato MEMBER TipoContrato)
    Q_PROPERTY(QString NumeroContrato MEMBER NumeroContrato)
    Q_PROPERTY(QString DigitoContrato MEMBER DigitoContrato)
    Q_PROPERTY(int ImprimirDigitoBoleto MEMBER ImprimirDigitoBoleto)
    Q_PROPERTY(int NossoNumeroRegraPadrao MEMBER NossoNumeroRegraPadrao)
    Q_PROPERTY(QString BoletoResponsabilidade MEMBER BoletoResponsabilidade)
public:
    TblBanco Banco;
    QString CodigoAgencia;
    QString DigitoAgencia;
    QString PostoAgencia;
    QString NumeroConta;
    QString DigitoConta;
    QString BancoCorrespondente;
    QString CodigoAgenciaCorrespondente;
    QString DigitoAgenciaCorrespondente;
    QString NumeroContaCorrespondente;
    QString DigitoContaCorrespondente;
    QString CIP;
    QString NomeCliente;
    QString TipoConta;
    QString UsoBanco;
    QString TipoContrato;
    QString NumeroContrato;
    QString DigitoContrato;
    qint32 ImprimirDigitoBoleto = 0;
    qint32 NossoNumeroRegraPadrao = 0;
    QString BoletoResponsabilidade;

    // Copies every field, the correspondent bank's included: the bar code and
    // the printed boleto read them.
    void Assign(const TblContaBancaria& s) { *this = s; }

    TblBanco* bancoPtr() { return &Banco; }
};

class TblPessoa {
    Q_GADGET
    Q_PROPERTY(kf::boleto::TTipoInscricao TipoInscricao MEMBER TipoInscricao)
    Q_PROPERTY(QString NumeroCPFCGC MEMBER NumeroCPFCGC)
    Q_PROPERTY(QString Nome MEMBER Nome)
    Q_PROPERTY(QString EnderecoCedente MEMBER EnderecoCedente)
    Q_PROPERTY(QString RazaoSocial MEMBER RazaoSocial)
    Q_PROPERTY(kf::boleto::TblEndereco* Endereco READ enderecoPtr)
    Q_PROPERTY(kf::boleto::TblContaBancaria* ContaBancaria READ contaPtr)
public:
    TTipoInscricao TipoInscricao = tiPessoaFisica;
    QString NumeroCPFCGC;
    QString Nome;
    QString EnderecoCedente;
    QString RazaoSocial;
    TblEndereco Endereco;
    TblContaBancaria ContaBancaria;

    void Assign(const TblPessoa& s) { *this = s; }

    TblEndereco* enderecoPtr() { return &Endereco; }
    TblContaBancaria* contaPtr() { return &ContaBancaria; }
};

class TblCedente : public TblPessoa {
    Q_GADGET
    Q_PROPERTY(QString CodigoConvenio MEMBER CodigoConvenio)
    Q_PROPERTY(QString IdentificacaoEmpresa MEMBER IdentificacaoEmpresa)
    Q_PROPERTY(QString CodigoEmpresaBanco MEMBER CodigoEmpresaBanco)
    Q_PROPERTY(QString CodigoCedente MEMBER CodigoCedente)
    Q_PROPERTY(QString DigitoCodigoCedente MEMBER DigitoCodigoCedente)
    Q_PROPERTY(QString LinhaDigitavelRecibPagador MEMBER LinhaDigitavelRecibPagador)
    Q_PROPERTY(bool Cedente7posicoes MEMBER Cedente7posicoes)
public:
    QString CodigoConvenio;
    QString IdentificacaoEmpresa;
    QString CodigoEmpresaBanco;
    QString CodigoCedente;
    QString DigitoCodigoCedente;
    QString LinhaDigitavelRecibPagador;
    bool Cedente7posicoes = false;

    void Assign(const TblCedente& s) { *this = s; }
};

// Supplies "today" where a rule needs it (bank 237 through 422 for a title
// without a document date). Tests inject a fixed day.
using TblRelogio = std::function<QDate()>;
// Supplies the date and time the PDF file name is made of.
using TblRelogioHora = std::function<QDateTime()>;

class TblTitulo {
    Q_GADGET
    Q_PROPERTY(kf::boleto::TTipoOcorrencia TipoOcorrencia MEMBER TipoOcorrencia)
    Q_PROPERTY(QString OcorrenciaOriginal MEMBER OcorrenciaOriginal)
    Q_PROPERTY(QString MotivoRejeicaoComando MEMBER MotivoRejeicaoComando)
    Q_PROPERTY(QString LocalPagamento MEMBER LocalPagamento)
    Q_PROPERTY(kf::boleto::TblCedente* Cedente READ cedentePtr)
    Q_PROPERTY(kf::boleto::TblPessoa* Sacado READ sacadoPtr)
    Q_PROPERTY(kf::boleto::TblPessoa* SacadoAvalista READ avalistaPtr)
    Q_PROPERTY(QString SeuNumero MEMBER SeuNumero)
    Q_PROPERTY(QString NossoNumero MEMBER NossoNumero)
    Q_PROPERTY(QString NumeroDocumento MEMBER NumeroDocumento)
    Q_PROPERTY(QString Carteira MEMBER Carteira)
    Q_PROPERTY(kf::boleto::TAceiteDocumento AceiteDocumento MEMBER AceiteDocumento)
    Q_PROPERTY(kf::boleto::TImprimeComprovanteEntrega ImprimeComprovanteEntrega MEMBER ImprimeComprovanteEntrega)
    Q_PROPERTY(kf::boleto::TImprimeFichaRegistro ImprimeFichaRegistro MEMBER ImprimeFichaRegistro)
    Q_PROPERTY(kf::boleto::TEspecieDocumento EspecieDocumento MEMBER EspecieDocumento)
    Q_PROPERTY(QDate DataProcessamento MEMBER DataProcessamento)
    Q_PROPERTY(QDate DataDocumento MEMBER DataDocumento)
    Q_PROPERTY(QDate DataVencimento MEMBER DataVencimento)
    Q_PROPERTY(QDate DataOcorrencia MEMBER DataOcorrencia)
    Q_PROPERTY(QDate DataCredito MEMBER DataCredito)
    Q_PROPERTY(QDate DataAbatimento MEMBER DataAbatimento)
    Q_PROPERTY(QDate DataDesconto MEMBER DataDesconto)
    Q_PROPERTY(QDate DataMoraJuros MEMBER DataMoraJuros)
    Q_PROPERTY(QDate DataProtesto MEMBER DataProtesto)
    Q_PROPERTY(QDate DataBaixa MEMBER DataBaixa)
    Q_PROPERTY(kf::boleto::TblMoeda ValorDocumento MEMBER ValorDocumento)
    Q_PROPERTY(kf::boleto::TblMoeda ValorDespesaCobranca MEMBER ValorDespesaCobranca)
    Q_PROPERTY(kf::boleto::TblMoeda ValorAbatimento MEMBER ValorAbatimento)
    Q_PROPERTY(kf::boleto::TblMoeda ValorDesconto MEMBER ValorDesconto)
    Q_PROPERTY(kf::boleto::TblMoeda ValorMoraJuros MEMBER ValorMoraJuros)
    Q_PROPERTY(kf::boleto::TblMoeda ValorIOF MEMBER ValorIOF)
    Q_PROPERTY(kf::boleto::TblMoeda ValorOutrasDespesas MEMBER ValorOutrasDespesas)
    Q_PROPERTY(kf::boleto::TblMoeda ValorOutrosCreditos MEMBER ValorOutrosCreditos)
    Q_PROPERTY(QStringList Instrucoes MEMBER Instrucoes)
    Q_PROPERTY(kf::boleto::TEmissaoBoleto EmissaoBoleto MEMBER EmissaoBoleto)
    Q_PROPERTY(kf::boleto::TblMoeda DescontoAbatimento MEMBER DescontoAbatimento)
    Q_PROPERTY(kf::boleto::TblMoeda ValorCobrado MEMBER ValorCobrado)
    Q_PROPERTY(QString Parcela MEMBER Parcela)
    Q_PROPERTY(int TipoIdentificadorBoleto MEMBER TipoIdentificadorBoleto)
    Q_PROPERTY(int CobrancaRegistrada MEMBER CobrancaRegistrada)
    Q_PROPERTY(QString DataJuliana MEMBER DataJuliana)
    Q_PROPERTY(QString ChaveASBACE MEMBER ChaveASBACE)
    Q_PROPERTY(int GeraObsevacaoPadraoVariaveis MEMBER GeraObsevacaoPadraoVariaveis)
public:
    TblTitulo();

    TTipoOcorrencia TipoOcorrencia = toRemessaRegistrar;
    QString OcorrenciaOriginal;
    QString MotivoRejeicaoComando;
    QString LocalPagamento;
    TblCedente Cedente;
    TblPessoa Sacado;
    TblPessoa SacadoAvalista;
    QString SeuNumero;
    QString NossoNumero;
    QString NumeroDocumento;
    QString Carteira;
    TAceiteDocumento AceiteDocumento = adNao;
    TImprimeComprovanteEntrega ImprimeComprovanteEntrega = aNao;
    TImprimeFichaRegistro ImprimeFichaRegistro = tNao;
    TEspecieDocumento EspecieDocumento = edRecibo;
    QDate DataProcessamento;
    QDate DataDocumento;
    QDate DataVencimento;
    QDate DataOcorrencia;
    QDate DataCredito;
    QDate DataAbatimento;
    QDate DataDesconto;
    QDate DataMoraJuros;
    QDate DataProtesto;
    QDate DataBaixa;
    TblMoeda ValorDocumento;
    TblMoeda ValorDespesaCobranca;
    TblMoeda ValorAbatimento;
    TblMoeda ValorDesconto;
    TblMoeda ValorMoraJuros;
    TblMoeda ValorIOF;
    TblMoeda ValorOutrasDespesas;
    TblMoeda ValorOutrosCreditos;
    QStringList Instrucoes; // a value: writing it copies the caller's lines
    TEmissaoBoleto EmissaoBoleto = ebClienteEmite;
    TblMoeda DescontoAbatimento;
    TblMoeda ValorCobrado;
    QString Parcela;
    qint32 TipoIdentificadorBoleto = 4;
    qint32 CobrancaRegistrada = 1;
    QString DataJuliana;
    QString ChaveASBACE; // written by every build of the bar code
    qint32 GeraObsevacaoPadraoVariaveis = 0;

    // Copies every field of the source (parties, accounts, correspondent
    // bank, Julian date included), so that the copy yields the same check
    // digit, bar code and printed boleto as the original. The target keeps
    // its own clock.
    void Assign(const TblTitulo& s);

    // The nosso-número check digit through the bank's rule class.
    QString DigitoNossoNumero() const;
    QString CalcularDigitoNossoNumero() const { return DigitoNossoNumero(); }
    // A new bar code from the current fields; refuses a due date on or before
    // 07/10/1997 (or none) or more than 9,000 days after the processing date
    // (DataProcessamento, today by the clock when there is none), an amount
    // below zero or of 100.000.000,00 or more, and a field longer than its
    // place in the free field (see banks/blCampoLivre.h).
    // Sets or clears ChaveASBACE.
    TblCobCodBar CodigoBarra();

    // The clock used where a rule needs today's date.
    void setRelogio(TblRelogio relogio) { m_relogio = std::move(relogio); }
    QDate hoje() const { return m_relogio ? m_relogio() : QDate::currentDate(); }
    // The date-time clock of the output (the PDF name); empty: the local clock.
    void setRelogioHora(TblRelogioHora relogio) { m_relogioHora = std::move(relogio); }
    QDateTime agora() const { return m_relogioHora ? m_relogioHora() : QDateTime::currentDateTime(); }

    // Output of the printed boleto (blSaida.h): handed to the output that
    // the library installs; without one each raises EblErro.
    void Visualizar();
    void Imprimir();
    // Writes the PDF and returns its path; Operacao "I..." prints it, "V..."
    // previews it; OrigemGeracao "A" leaves the printer alone. The lines of
    // the payer's receipt's instructions replace MensagemInstrucao's.
    QString GerarPDF(const QString& Operacao, const QString& OrigemGeracao, QStringList& MensagemInstrucao);
    // Page 1 of the standard layout at 96 dpi, one bit per pixel.
    QImage ImagemBoleto();
    // The ficha de compensação cut from the page it lies on.
    QImage ImagemFichaCompensacao();
    // The sum of three decimal texts (comma decimals), as a text.
    QString ModuloHsbc(const QString& Valor1, const QString& Valor2, const QString& Valor3) const;

    TblCedente* cedentePtr() { return &Cedente; }
    TblPessoa* sacadoPtr() { return &Sacado; }
    TblPessoa* avalistaPtr() { return &SacadoAvalista; }

private:
    TblRelogio m_relogio;
    TblRelogioHora m_relogioHora;
};

} // namespace kf::boleto
