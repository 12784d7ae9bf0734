// Bank 104 ("Caixa Econ. Federal") collection files (blCob104Arquivos.h).
//
// Where the manual leaves room, this file refuses rather than cuts: the
// bank's bar code keeps a 17-digit nosso número, so a number the 11 or 10
// places of the files would shorten by a significant digit is refused, and
// so are protest and write-off periods longer than their two and three
// places. The CNAB 400 layout only registers titles, so any other
// instruction is refused instead of being sent as a registration.
//
// Returns: every returned title starts empty. In CNAB 240 a segment T starts
// a title and the segment U after it completes it; every other line (another
// segment, a second batch's header and trailer, an empty line) is passed
// over, and the walk reads to the end of the file.
#include "boleto_engine/banks/blCob104Arquivos.h"

#include "boleto_engine/banks/blRegistros.h"
#include "boleto_engine/blCobranca.h"
#include "boleto_engine/blDigitos.h"

namespace kf::boleto::bancos {
namespace {

// Builds and reads the collection files of bank 104 in records of 240 or 400 characters. For a
// remittance the caller chooses the layout through LayoutArquivo; for a return the length of the
// first line decides, and LayoutArquivo is set to match. Outgoing records are filled by field name
// against the layout tables and collected in the caller's string list. Incoming lines are cut at
// fixed positions into titles, which replace the ones in the TblCobranca. Input that does not fit
// is rejected with an EblErro, so a result counts only when the call returns true.
constexpr char kCodigo[] = "104";
// Used in error messages only. The files carry their own spellings of the name as constants in the
// header tables.
QString nomeBanco() { return QStringLiteral("Caixa Econ. Federal"); }

// ---- CNAB 240 remittance ---------------------------------------------------------

constexpr fw::Field kHeaderArquivoCampos[] = {
    K(1, 3, "banco", "104"),
    K(4, 4, "lote", "0000"),
    K(8, 1, "tipoRegistro", "0"),
    Brancos(9, 9),
    N(18, 1, "tipoInscricao"),
    N(19, 14, "cpfCnpj"),
    N(33, 16, "codigoCedente"),
    Brancos(49, 4),
    N(53, 5, "agencia"),
    N(58, 1, "digitoAgencia"),
    N(59, 12, "conta"),
    N(71, 1, "digitoConta"),
    N(72, 1, "digitoAgenciaConta"),
    X(73, 30, "nomeCedente"),
    K(103, 30, "nomeBanco", "CAIXA ECONOMICA FEDERAL       "),
    Brancos(133, 10),
    K(143, 1, "remessaRetorno", "1"),
    D(144, "dataGeracao"),
    N(152, 6, "horaGeracao"),
    N(158, 6, "numeroArquivo"),
    K(164, 3, "versaoLayout", "030"),
    K(167, 5, "densidade", "00000"),
    Brancos(172, 20),
    X(192, 20, "remessaTeste"),
    Brancos(212, 29),
};
// A D entry names no width because a date takes eight places: dataGeracao starts at 144 and
// horaGeracao at 152. Any gap or overlap left by an edit stops the build here.
static_assert(fw::coversExactly(kHeaderArquivoCampos, 240));
constexpr fw::Layout kHeaderArquivo{"header de arquivo CNAB 240", 240, kHeaderArquivoCampos};

// Close to the file header but not interchangeable with it: cpfCnpj has 15 places here and 14
// there, so the fields from codigoCedente to nomeCedente sit one position further right. The file
// number has 8 places instead of 6.
constexpr fw::Field kHeaderLoteCampos[] = {
    K(1, 3, "banco", "104"),
    K(4, 4, "lote", "0001"),
    K(8, 1, "tipoRegistro", "1"),
    K(9, 1, "operacao", "R"),
    K(10, 2, "servico", "01"),
    K(12, 2, "zeros", "00"),
    K(14, 3, "versaoLayoutLote", "020"),
    Brancos(17, 1),
    N(18, 1, "tipoInscricao"),
    N(19, 15, "cpfCnpj"),
    N(34, 16, "codigoCedente"),
    Brancos(50, 4),
    N(54, 5, "agencia"),
    N(59, 1, "digitoAgencia"),
    N(60, 12, "conta"),
    N(72, 1, "digitoConta"),
    N(73, 1, "digitoAgenciaConta"),
    X(74, 30, "nomeCedente"),
    Brancos(104, 40), // message 1
    Brancos(144, 40), // message 2
    N(184, 8, "numeroArquivo"),
    D(192, "dataGravacao"),
    Brancos(200, 41),
};
static_assert(fw::coversExactly(kHeaderLoteCampos, 240));
constexpr fw::Layout kHeaderLote{"header de lote CNAB 240", 240, kHeaderLoteCampos};

// First of the two records of a title. Wallet, registration and document type are constants, so
// nothing in the title can change them. The widths of nossoNumero, prazoProtesto and prazoBaixa
// are the limits that segmentoP checks before it writes them.
constexpr fw::Field kSegmentoPCampos[] = {
    K(1, 3, "banco", "104"),
    K(4, 4, "lote", "0001"),
    K(8, 1, "tipoRegistro", "3"),
    N(9, 5, "sequencia"),
    K(14, 1, "segmento", "P"),
    Brancos(15, 1),
    N(16, 2, "movimento"),
    N(18, 5, "agencia"),
    N(23, 1, "digitoAgencia"),
    N(24, 12, "conta"),
    N(36, 1, "digitoConta"),
    N(37, 1, "digitoAgenciaConta"),
    Brancos(38, 9),
    N(47, 11, "nossoNumero"),
    K(58, 1, "carteira", "1"),
    K(59, 1, "cadastramento", "1"),
    K(60, 1, "documento", "1"),
    N(61, 1, "emissao"),
    N(62, 1, "distribuicao"),
    N(63, 11, "seuNumero"),
    Brancos(74, 4),
    D(78, "vencimento"),
    V(86, 15, "valorDocumento"),
    K(101, 5, "agenciaCobradora", "00000"),
    Brancos(106, 1),
    N(107, 2, "especie"),
    X(109, 1, "aceite"),
    D(110, "dataDocumento"),
    N(118, 1, "codigoJuros"),
    D(119, "dataJuros"),
    V(127, 15, "valorJuros"),
    N(142, 1, "codigoDesconto"),
    D(143, "dataDesconto"),
    V(151, 15, "valorDesconto"),
    V(166, 15, "valorIOF"),
    V(181, 15, "valorAbatimento"),
    X(196, 25, "usoEmpresa"),
    N(221, 1, "codigoProtesto"),
    N(222, 2, "prazoProtesto"),
    N(224, 1, "codigoBaixa"),
    N(225, 3, "prazoBaixa"),
    K(228, 2, "moeda", "09"),
    Brancos(230, 11),
};
static_assert(fw::coversExactly(kSegmentoPCampos, 240));
constexpr fw::Layout kSegmentoP{"segmento P CNAB 240", 240, kSegmentoPCampos};

// Second record of a title, holding the payer. The guarantor fields are constant zeros, so no
// guarantor is ever sent.
constexpr fw::Field kSegmentoQCampos[] = {
    K(1, 3, "banco", "104"),
    K(4, 4, "lote", "0001"),
    K(8, 1, "tipoRegistro", "3"),
    N(9, 5, "sequencia"),
    K(14, 1, "segmento", "Q"),
    Brancos(15, 1),
    N(16, 2, "movimento"),
    N(18, 1, "tipoInscricaoSacado"),
    N(19, 15, "cpfCnpjSacado"),
    X(34, 40, "nomeSacado"),
    X(74, 40, "endereco"),
    X(114, 15, "bairro"),
    N(129, 8, "cep"),
    X(137, 15, "cidade"),
    X(152, 2, "estado"),
    K(154, 1, "tipoInscricaoAvalista", "0"),
    K(155, 15, "cpfCnpjAvalista", "000000000000000"),
    Brancos(170, 71),
};
static_assert(fw::coversExactly(kSegmentoQCampos, 240));
constexpr fw::Layout kSegmentoQ{"segmento Q CNAB 240", 240, kSegmentoQCampos};

// Only the record count varies. The quantities and totals of both wallet groups are sent as
// constant zeros.
constexpr fw::Field kTrailerLoteCampos[] = {
    K(1, 3, "banco", "104"),
    K(4, 4, "lote", "0001"),
    K(8, 1, "tipoRegistro", "5"),
    Brancos(9, 9),
    N(18, 6, "quantidadeRegistros"),
    K(24, 6, "quantidadeSimples", "000000"),
    K(30, 17, "valorSimples", "00000000000000000"),
    Brancos(47, 23),
    K(70, 6, "quantidadeDescontada", "000000"),
    K(76, 17, "valorDescontada", "00000000000000000"),
    Brancos(93, 148),
};
static_assert(fw::coversExactly(kTrailerLoteCampos, 240));
constexpr fw::Layout kTrailerLote{"trailer de lote CNAB 240", 240, kTrailerLoteCampos};

// The batch count is a constant 1 because gerarRemessaCNAB240 puts all titles in one batch,
// numbered "0001" in the other tables. A second batch would need changes in all of them.
constexpr fw::Field kTrailerArquivoCampos[] = {
    K(1, 3, "banco", "104"),
    K(4, 4, "lote", "9999"),
    K(8, 1, "tipoRegistro", "9"),
    Brancos(9, 9),
    K(18, 6, "quantidadeLotes", "000001"),
    N(24, 6, "quantidadeRegistros"),
    Brancos(30, 211),
};
static_assert(fw::coversExactly(kTrailerArquivoCampos, 240));
constexpr fw::Layout kTrailerArquivo{"trailer de arquivo CNAB 240", 240, kTrailerArquivoCampos};

// Instructions not listed have no code, and movimento refuses them. Two different instructions
// share "31".
constexpr Codigo<const char*> kMovimentos[] = {
    {toRemessaRegistrar, "01"},
    {toRemessaBaixar, "02"},
    {toRemessaConcederAbatimento, "04"},
    {toRemessaCancelarAbatimento, "05"},
    {toRemessaAlterarVencimento, "06"},
    {toRemessaConcederDesconto, "07"},
    {toRemessaCancelarDesconto, "08"},
    {toRemessaProtestar, "09"},
    {toRemessaCancelarInstrucaoProtesto, "10"},
    {toRemessaDispensarJuros, "31"},
    {toRemessaAlterarNomeEnderecoSacado, "31"},
};

// Keeps the two codes together so that one lookup yields a matching pair. A null emissao marks a
// choice that was not found.
struct Emissao {
    const char* emissao;
    const char* distribuicao;
};
// The pairs are not simply equal digits: ebBancoReemite sends "4" with "1", and ebBancoNaoReemite
// "5" with "2".
constexpr Codigo<Emissao> kEmissoes[] = {
    {ebBancoEmite, {"1", "1"}},
    {ebClienteEmite, {"2", "2"}},
    {ebBancoReemite, {"4", "1"}},
    {ebBancoNaoReemite, {"5", "2"}},
};

// Used by segment P alone, with "99" for kinds not listed. The CNAB 400 detail does not consult
// it, since that layout sends a constant kind.
constexpr Codigo<const char*> kEspecies240[] = {
    {edCheque, "01"},
    {edDuplicataMercantil, "02"},
    {edDuplicataMercantialIndicacao, "03"},
    {edDuplicataServico, "04"},
    {edDuplicataServicoIndicacao, "05"},
    {edDuplicataRural, "06"},
    {edLetraCambio, "07"},
    {edNotaCreditoComercial, "08"},
    {edNotaCreditoExportacao, "09"},
    {edNotaCreditoIndustrial, "10"},
    {edNotaCreditoRural, "11"},
    {edNotaPromissoria, "12"},
    {edNotaPromissoriaRural, "13"},
    {edTriplicataMercantil, "14"},
    {edTriplicataServico, "15"},
    {edNotaSeguro, "16"},
    {edRecibo, "17"},
    {edFatura, "18"},
    {edNotaDebito, "19"},
    {edApoliceSeguro, "20"},
    {edMensalidadeEscolar, "21"},
    {edParcelaConsorcio, "22"},
};

// Separate from inscricaoSacado240 because the two disagree on the fallback: "3" for a beneficiary
// of another type, "9" for such a payer.
const char* inscricaoCedente240(TTipoInscricao t)
{
    return t == tiPessoaFisica ? "1" : t == tiPessoaJuridica ? "2" : "3";
}

const char* inscricaoSacado240(TTipoInscricao t)
{
    return t == tiPessoaFisica ? "1" : t == tiPessoaJuridica ? "2" : "9";
}

// The CNAB 400 form has two digits and one fallback, so it serves beneficiary and payer alike.
const char* inscricao400(TTipoInscricao t)
{
    return t == tiPessoaFisica ? "01" : t == tiPessoaJuridica ? "02" : "03";
}

// Modulo 11 (weights 2-9) over F(agency, 5) + F(account, 12).
QString digitoAgenciaConta(const TblContaBancaria& c)
{
    // The buffer holds exactly 5 + 12 = 17 characters. A wider agency or account needs a larger
    // one.
    detail::Texto<17> x;
    x.F(c.CodigoAgencia, 5).F(c.NumeroConta, 12);
    return QString::number(detail::modulo11(x.v(), 9));
}

// Bringing the code to three places lets it compare equal to the three characters of kCodigo.
bool doBanco(const TblTitulo& t) { return F(t.Cedente.ContaBancaria.Banco.Codigo(), 3) == QLatin1String(kCodigo); }

// This check and the CNAB 400 one differ only in the message; this one also names the title.
void exigirBanco240(const TblTitulo& t)
{
    if (!doBanco(t))
        throw EblErro(QStringLiteral("O título (Nosso Número: %1) não pertence ao banco %2 (%3)")
                          .arg(t.NossoNumero, QLatin1String(kCodigo), nomeBanco()));
}

void exigirBanco400(const TblTitulo& t)
{
    if (!doBanco(t))
        throw EblErro(QStringLiteral("Titulo não pertence ao banco %1 - %2").arg(QLatin1String(kCodigo), nomeBanco()));
}

// The nosso número in `largura` places, refused when the cut would drop a
// significant digit (the bar code carries 17).
QString nossoNumeroSemPerda(const TblTitulo& t, int largura)
{
    const QString n = t.NossoNumero.trimmed();
    // Checks just the leading characters that do not fit. With 17 characters and 11 places, i runs
    // from 0 to 5: "00000012345678901" passes, while a 1 among the first six refuses the title. A
    // number no longer than the field skips the loop.
    for (qsizetype i = 0; i + largura < n.size(); ++i)
        if (n[i] != u'0')
            recusarTitulo("Nosso número inválido", t);
    // The number comes back trimmed but still at full length; fitting it to the field is left to
    // the caller's write.
    return n;
}

// Whole days from the due date to a later date; 0 when it is not later.
qint64 diasDepois(const TblTitulo& t, const QDate& d)
{
    // A missing date on either side also gives 0, which segmentoP takes to mean that no period was
    // asked for.
    if (!d.isValid() || !t.DataVencimento.isValid() || d <= t.DataVencimento)
        return 0;
    // A due date of 10 March and a protest date of 15 March give 5.
    return t.DataVencimento.daysTo(d);
}

// The file names one beneficiary, taken from the first title, so a file is meant for titles of the
// same beneficiary.
void headerArquivo(const TblCobranca& c, const TblTitulo& p, QStringList& r)
{
    const TblContaBancaria& conta = p.Cedente.ContaBancaria;
    // The agency and account check digit is computed, not read from the account. Position 192
    // carries REMESSA-TESTE for a test movement and stays blank otherwise.
    Registro(kHeaderArquivo, r)
        .codigo("tipoInscricao", inscricaoCedente240(p.Cedente.TipoInscricao))
        .N("cpfCnpj", p.Cedente.NumeroCPFCGC)
        .N("codigoCedente", p.Cedente.CodigoCedente)
        .N("agencia", conta.CodigoAgencia)
        .N("digitoAgencia", conta.DigitoAgencia)
        .N("conta", conta.NumeroConta)
        .N("digitoConta", conta.DigitoConta)
        .N("digitoAgenciaConta", digitoAgenciaConta(conta))
        .A("nomeCedente", p.Cedente.Nome)
        .data8("dataGeracao", c.DataArquivo.date())
        .hora("horaGeracao", c.DataArquivo.time())
        .num("numeroArquivo", c.NumeroArquivo)
        .A("remessaTeste", c.TipoMovimento == tmRemessaTeste ? u"REMESSA-TESTE" : u"")
        .fim();
}

// Repeats the beneficiary, file number and date of headerArquivo in the batch's own positions. A
// change to the source of one of these values belongs in both functions.
void headerLote(const TblCobranca& c, const TblTitulo& p, QStringList& r)
{
    const TblContaBancaria& conta = p.Cedente.ContaBancaria;
    Registro(kHeaderLote, r)
        .codigo("tipoInscricao", inscricaoCedente240(p.Cedente.TipoInscricao))
        .N("cpfCnpj", p.Cedente.NumeroCPFCGC)
        .N("codigoCedente", p.Cedente.CodigoCedente)
        .N("agencia", conta.CodigoAgencia)
        .N("digitoAgencia", conta.DigitoAgencia)
        .N("conta", conta.NumeroConta)
        .N("digitoConta", conta.DigitoConta)
        .N("digitoAgenciaConta", digitoAgenciaConta(conta))
        .A("nomeCedente", p.Cedente.Nome)
        .num("numeroArquivo", c.NumeroArquivo)
        .data8("dataGravacao", c.DataArquivo.date())
        .fim();
}

// Shared by segments P and Q, so both records of a title carry the same movement code.
const char* movimento(const TblTitulo& t)
{
    // A null default is what tells a missing instruction apart, since this table has no catch-all
    // code.
    const char* m = porCodigo<const char*>(kMovimentos, t.TipoOcorrencia, nullptr);
    if (!m)
        recusarTitulo("Ocorrência inválida", t);
    return m;
}

void segmentoP(const TblTitulo& t, int sequencia, QStringList& r)
{
    const TblContaBancaria& conta = t.Cedente.ContaBancaria;
    // The record is a named object because it is filled in two chains. The checks in between need
    // values that the second chain writes, and fim() closes the record only after they have
    // passed.
    Registro p(kSegmentoP, r);
    p.num("sequencia", sequencia)
        .codigo("movimento", movimento(t))
        .N("agencia", conta.CodigoAgencia)
        .N("digitoAgencia", conta.DigitoAgencia)
        .N("conta", conta.NumeroConta)
        .N("digitoConta", conta.DigitoConta)
        .N("digitoAgenciaConta", digitoAgenciaConta(conta))
        .N("nossoNumero", nossoNumeroSemPerda(t, 11));
    // The pair of nulls is returned for an emission choice outside kEmissoes; testing emissao
    // alone is enough, as every listed pair has both codes.
    const Emissao e = porCodigo<Emissao>(kEmissoes, t.EmissaoBoleto, {nullptr, nullptr});
    if (!e.emissao)
        recusarTitulo("Identificação inválida de emissão de boleto", t);
    // Interest counts only when its amount is above zero. Otherwise code "4" goes out with an
    // empty date and a zero amount, even if the title has an interest date.
    const bool juros = t.ValorMoraJuros.raw() > 0;
    // The discount follows the same rule, with code "0" when there is none.
    const bool desconto = t.ValorDesconto.raw() > 0;
    // Protest and write-off are dates in the title but day counts in the file, measured from the
    // due date. A date on or before the due date becomes 0 and is sent as code "3" for protest or
    // "2" for write-off.
    const qint64 protesto = diasDepois(t, t.DataProtesto);
    const qint64 baixa = diasDepois(t, t.DataBaixa);
    // The field has two places, so 99 days pass and 100 are refused.
    if (protesto > 99)
        recusarTitulo("Prazo de protesto inválido", t);
    // Three places here: 999 is the longest period accepted.
    if (baixa > 999)
        recusarTitulo("Prazo de baixa inválido", t);
    // The 15 given to centavosDe is the width of this record's V fields. SeuNumero is written
    // twice: as a number in 11 places, and as text in the 25 places of usoEmpresa.
    p.codigo("emissao", e.emissao)
        .codigo("distribuicao", e.distribuicao)
        .N("seuNumero", t.SeuNumero)
        .data8("vencimento", t.DataVencimento)
        .valor("valorDocumento", centavosDe(t.ValorDocumento, 15, t))
        .codigo("especie", porCodigo<const char*>(kEspecies240, t.EspecieDocumento, "99"))
        .A("aceite", t.AceiteDocumento == adSim ? u"A" : u"N")
        .data8("dataDocumento", t.DataDocumento)
        .N("codigoJuros", juros ? u"1" : u"4")
        .data8("dataJuros", juros ? t.DataMoraJuros : QDate())
        .valor("valorJuros", juros ? centavosDe(t.ValorMoraJuros, 15, t) : 0)
        .N("codigoDesconto", desconto ? u"1" : u"0")
        .data8("dataDesconto", desconto ? t.DataDesconto : QDate())
        .valor("valorDesconto", desconto ? centavosDe(t.ValorDesconto, 15, t) : 0)
        .valor("valorIOF", centavosDe(t.ValorIOF, 15, t))
        .valor("valorAbatimento", centavosDe(t.ValorAbatimento, 15, t))
        .A("usoEmpresa", t.SeuNumero)
        .N("codigoProtesto", protesto > 0 ? u"1" : u"3")
        .num("prazoProtesto", protesto)
        .N("codigoBaixa", baixa > 0 ? u"1" : u"2")
        .num("prazoBaixa", baixa)
        .fim();
}

// Must follow the segment P of the same title, with the next sequence number. It repeats the
// movement code and adds the payer's data and address.
void segmentoQ(const TblTitulo& t, int sequencia, QStringList& r)
{
    const TblEndereco& e = t.Sacado.Endereco;
    Registro(kSegmentoQ, r)
        .num("sequencia", sequencia)
        .codigo("movimento", movimento(t))
        .codigo("tipoInscricaoSacado", inscricaoSacado240(t.Sacado.TipoInscricao))
        .N("cpfCnpjSacado", t.Sacado.NumeroCPFCGC)
        .A("nomeSacado", t.Sacado.Nome)
        .A("endereco", enderecoLinha(e))
        .A("bairro", e.Bairro)
        .FL("cep", e.CEP())
        .A("cidade", e.Cidade)
        .B("estado", e.Estado())
        .fim();
}

bool gerarRemessaCNAB240(TblCobranca& c, QStringList& r)
{
    r.clear();
    const TblTituloList& titulos = c.Titulos();
    // Has to come before GetItem(0), because both headers are built from the first title.
    if (titulos.Count() == 0)
        throw EblErro(QStringLiteral("Não há títulos para gerar remessa"));
    const TblTitulo& primeiro = titulos.GetItem(0);
    // The first title is checked ahead of the loop so that a title of another bank does not end up
    // in the headers.
    exigirBanco240(primeiro);
    headerArquivo(c, primeiro, r);
    headerLote(c, primeiro, r);
    for (int i = 0; i < titulos.Count(); ++i) {
        const TblTitulo& t = titulos.GetItem(i);
        exigirBanco240(t);
        // Two records per title, numbered within the batch from 1: title 0 takes 1 and 2, title 1
        // takes 3 and 4.
        segmentoP(t, 2 * i + 1, r);
        segmentoQ(t, 2 * i + 2, r);
    }
    // The list already counts the file header but not yet this trailer, and the two cancel out.
    // With two titles it holds 2 + 4 = 6 lines, and the batch is its header, four segments and
    // this trailer: also 6.
    Registro(kTrailerLote, r).num("quantidadeRegistros", r.size()).fim();
    // Here the batch trailer is in the list, and the 1 added is for this record itself. With two
    // titles that is 7 + 1 = 8 lines in the whole file.
    Registro(kTrailerArquivo, r).num("quantidadeRegistros", r.size() + 1).fim();
    return true;
}

// ---- CNAB 400 remittance ---------------------------------------------------------

constexpr fw::Field kHeader400Campos[] = {
    K(1, 11, "identificacao", "01REMESSA01"),
    K(12, 15, "servico", "COBRANCA       "),
    N(27, 4, "agencia"),
    N(31, 11, "conta"),
    X(42, 1, "digitoConta"),
    Brancos(43, 4),
    X(47, 30, "nomeCedente"),
    N(77, 3, "banco"),
    K(80, 15, "nomeBanco", "C ECON FEDERAL "),
    N(95, 6, "dataArquivo"), // DDMMYY
    Brancos(101, 289),
    N(390, 5, "numeroArquivo"),
    K(395, 6, "sequencia", "000001"),
};
// The widths here differ from the CNAB 240 headers: the account has 11 places, not 12, and the
// file number 5.
static_assert(fw::coversExactly(kHeader400Campos, 400));
constexpr fw::Layout kHeader400{"header de remessa CNAB 400", 400, kHeader400Campos};

constexpr fw::Field kDetalhe400Campos[] = {
    K(1, 1, "tipoRegistro", "1"),
    N(2, 2, "tipoInscricaoCedente"),
    N(4, 14, "cpfCnpjCedente"),
    N(18, 4, "agencia"),
    N(22, 11, "conta"),
    X(33, 1, "digitoConta"),
    Brancos(34, 2),
    K(36, 2, "taxaPermanencia", "00"),
    X(38, 25, "seuNumero"),
    N(63, 10, "nossoNumero"),
    N(73, 1, "digitoNossoNumero"),
    Brancos(74, 3),
    X(77, 30, "mensagem"),
    N(107, 2, "carteira"),
    K(109, 2, "ocorrencia", "01"),
    X(111, 10, "numeroDocumento"),
    N(121, 6, "vencimento"), // DDMMYY
    V(127, 13, "valorDocumento"),
    N(140, 3, "banco"),
    K(143, 5, "agenciaCobradora", "00000"),
    K(148, 2, "especie", "09"),
    K(150, 1, "aceite", "N"),
    N(151, 6, "dataDocumento"), // DDMMYY
    Brancos(157, 4),
    K(161, 13, "valorJuros", "0000000000000"),
    K(174, 6, "dataDesconto", "000000"),
    K(180, 39, "descontoIOFAbatimento", "000000000000000000000000000000000000000"),
    N(219, 2, "tipoInscricaoSacado"),
    N(221, 14, "cpfCnpjSacado"),
    X(235, 40, "nomeSacado"),
    X(275, 40, "endereco"),
    X(315, 12, "bairro"),
    N(327, 8, "cep"),
    X(335, 15, "cidade"),
    X(350, 2, "estado"),
    K(352, 6, "dataMulta", "000000"),
    K(358, 10, "valorMulta", "0000000000"),
    Brancos(368, 22),
    K(390, 2, "instrucao1", "00"),
    K(392, 2, "instrucao2", "00"),
    K(394, 1, "moeda", "1"),
    N(395, 6, "sequencia"),
};
// Occurrence, document kind, acceptance, interest, fine and discount are constants in this table,
// so those values of a title are not sent in this layout. The single zero field at 180 spans 39
// places, three amounts of 13.
static_assert(fw::coversExactly(kDetalhe400Campos, 400));
constexpr fw::Layout kDetalhe400{"detalhe de remessa CNAB 400", 400, kDetalhe400Campos};

// As in the CNAB 240 headers, the beneficiary comes from the first title.
void header400(const TblCobranca& c, const TblTitulo& p, QStringList& r)
{
    const TblContaBancaria& conta = p.Cedente.ContaBancaria;
    Registro(kHeader400, r)
        .N("agencia", conta.CodigoAgencia)
        .N("conta", conta.NumeroConta)
        .A("digitoConta", conta.DigitoConta)
        .A("nomeCedente", p.Cedente.Nome)
        .N("banco", conta.Banco.Codigo())
        .data6("dataArquivo", c.DataArquivo.date())
        .num("numeroArquivo", c.NumeroArquivo)
        .fim();
}

void detalhe400(const TblTitulo& t, int sequencia, QStringList& r)
{
    // The layout has "01" fixed as its occurrence, so without this test a write-off or a protest
    // would go out as a new registration.
    if (t.TipoOcorrencia != toRemessaRegistrar)
        recusarTitulo("Ocorrência inválida", t);
    const TblContaBancaria& conta = t.Cedente.ContaBancaria;
    const TblEndereco& e = t.Sacado.Endereco;
    // The nosso número has only ten places here, against eleven in segment P, so a number accepted
    // in CNAB 240 may be refused. Its check digit goes in a separate field. The instructions are
    // joined with two spaces into one message field of 30 places.
    Registro(kDetalhe400, r)
        .codigo("tipoInscricaoCedente", inscricao400(t.Cedente.TipoInscricao))
        .N("cpfCnpjCedente", t.Cedente.NumeroCPFCGC)
        .N("agencia", conta.CodigoAgencia)
        .N("conta", conta.NumeroConta)
        .A("digitoConta", conta.DigitoConta)
        .A("seuNumero", t.SeuNumero)
        .N("nossoNumero", nossoNumeroSemPerda(t, 10))
        .N("digitoNossoNumero", DigitoNossoNumeroDe(t).str())
        .A("mensagem", t.Instrucoes.join(QStringLiteral("  ")))
        .N("carteira", t.Carteira)
        .A("numeroDocumento", t.SeuNumero)
        .data6("vencimento", t.DataVencimento)
        .valor("valorDocumento", centavosDe(t.ValorDocumento, 13, t))
        .N("banco", conta.Banco.Codigo())
        .data6("dataDocumento", t.DataDocumento)
        .codigo("tipoInscricaoSacado", inscricao400(t.Sacado.TipoInscricao))
        .N("cpfCnpjSacado", t.Sacado.NumeroCPFCGC)
        .A("nomeSacado", t.Sacado.Nome)
        .A("endereco", enderecoLinha(e))
        .A("bairro", e.Bairro)
        .FL("cep", e.CEP())
        .A("cidade", e.Cidade)
        .B("estado", e.Estado())
        .num("sequencia", sequencia)
        .fim();
}

// Writes one line per title between header and trailer. The bank is checked title by title inside
// the loop, before the title's line is built.
bool gerarRemessaCNAB400(TblCobranca& c, QStringList& r)
{
    r.clear();
    const TblTituloList& titulos = c.Titulos();
    header400(c, titulos.GetItem(0), r);
    for (int i = 0; i < titulos.Count(); ++i) {
        const TblTitulo& t = titulos.GetItem(i);
        exigirBanco400(t);
        detalhe400(t, i + 2, r);
    }
    Registro(kTrailer400, r).num("sequencia", titulos.Count() + 2).fim();
    return true;
}

// ---- Returns -----------------------------------------------------------------------

constexpr Codigo<TTipoOcorrencia> kMovimentosLidos[] = {
    {2, toRetornoRegistroConfirmado},
    {3, toRetornoRegistroRecusado},
    {30, toRetornoRegistroRecusado},
    {6, toRetornoLiquidado},
    {17, toRetornoLiquidado},
    {9, toRetornoBaixado},
    {12, toRetornoRecebimentoInstrucaoConcederAbatimento},
    {13, toRetornoRecebimentoInstrucaoCancelarAbatimento},
    {14, toRetornoRecebimentoInstrucaoAlterarVencimento},
    {19, toRetornoRecebimentoInstrucaoProtestar},
    {20, toRetornoRecebimentoInstrucaoSustarProtesto},
    {23, toRetornoEncaminhadoACartorio},
    {24, toRetornoRetiradoDeCartorio},
    {25, toRetornoProtestado},
    {26, toRetornoComandoRecusado},
    {27, toRetornoRecebimentoInstrucaoAlterarDados},
    {28, toRetornoDebitoTarifas},
    {36, toRetornoRecebimentoInstrucaoConcederDesconto},
    {37, toRetornoRecebimentoInstrucaoCancelarDesconto},
    {43, toRetornoProtestoOuSustacaoEstornado},
    {44, toRetornoBaixaOuLiquidacaoEstornada},
    {45, toRetornoDadosAlterados},
};

// These numbers are unrelated to the CNAB 240 movements: 6 is a settled title there but changed
// data here. Never look up a code of one layout in the table of the other.
constexpr Codigo<TTipoOcorrencia> kOcorrencias400Lidas[] = {
    {1, toRetornoRegistroConfirmado},
    {2, toRetornoBaixado}, {23, toRetornoBaixado}, {24, toRetornoBaixado},
    {3, toRetornoAbatimentoConcedido},
    {4, toRetornoAbatimentoCancelado},
    {5, toRetornoVencimentoAlterado},
    {6, toRetornoDadosAlterados}, {7, toRetornoDadosAlterados}, {8, toRetornoDadosAlterados},
    {9, toRetornoDadosAlterados}, {10, toRetornoDadosAlterados}, {11, toRetornoDadosAlterados},
    {12, toRetornoDadosAlterados}, {30, toRetornoDadosAlterados},
    {20, toRetornoTituloEmSer},
    {21, toRetornoLiquidado}, {22, toRetornoLiquidado},
    {25, toRetornoProtestado},
    {26, toRetornoEncaminhadoACartorio},
    {27, toRetornoProtestoSustado},
    {28, toRetornoProtestoOuSustacaoEstornado}, {29, toRetornoProtestoOuSustacaoEstornado},
    {31, toRetornoDebitoTarifas}, {32, toRetornoDebitoTarifas},
    {33, toRetornoBaixaOuLiquidacaoEstornada},
    {99, toRetornoRegistroRecusado},
};

// Marked noreturn, as the callers go straight on to first(), which needs a list that is not empty.
[[noreturn]] void retornoVazio() { throw EblErro(QStringLiteral("O retorno está vazio. Não há dados para processar")); }

[[noreturn]] void outroBanco()
{
    throw EblErro(QStringLiteral("Este não é um retorno de cobrança do banco %1 - %2").arg(QLatin1String(kCodigo), nomeBanco()));
}

// Takes the title by value, so a caller must move it in and is left with an empty pointer.
// release() then hands it over to the list, at the end, which keeps the file's order.
void acrescentar(TblTituloList& titulos, std::unique_ptr<TblTitulo> t) { titulos.Insert(titulos.Count(), t.release()); }

// The beneficiary of every title, from the CNAB 240 file header.
TblCedente cedente240(const LinhaRetorno& h)
{
    // The positions mirror kHeaderArquivoCampos, given as first and last instead of width: cpfCnpj
    // at 19 with 14 places is read as 19 to 32. The combined agency and account digit at 72 is not
    // read.
    TblCedente c;
    c.ContaBancaria.Banco.setCodigo(h.texto(1, 3));
    c.TipoInscricao = inscricaoLida(h.texto(18, 18), u"1", u"2");
    c.NumeroCPFCGC = h.texto(19, 32);
    c.CodigoCedente = h.texto(33, 48);
    c.ContaBancaria.CodigoAgencia = h.texto(53, 57);
    c.ContaBancaria.DigitoAgencia = h.texto(58, 58);
    c.ContaBancaria.NumeroConta = h.texto(59, 70);
    c.ContaBancaria.DigitoConta = h.texto(71, 71);
    c.Nome = h.aparado(73, 102);
    return c;
}

// Starts a title with its own copy of the beneficiary, the movement, the number, the due date, the
// face value and the payer. The settlement amounts and the credit date are left for segmentoU.
std::unique_ptr<TblTitulo> segmentoT(const TblCedente& cedente, const LinhaRetorno& l)
{
    auto t = std::make_unique<TblTitulo>();
    t->Cedente = cedente;
    t->TipoOcorrencia = porCodigo(kMovimentosLidos, l.inteiro(16, 17), toRetornoOutrasOcorrencias);
    t->NossoNumero = l.texto(47, 56);
    t->SeuNumero = l.texto(59, 69);
    t->DataVencimento = l.data8(74);
    t->ValorDocumento = l.valor(82, 96);
    t->Sacado.TipoInscricao = inscricaoLida(l.texto(133, 133), u"1", u"2");
    t->Sacado.NumeroCPFCGC = l.texto(134, 148);
    t->Sacado.Nome = l.aparado(149, 188);
    t->ValorDespesaCobranca = l.valor(199, 213);
    // Kept as the raw ten characters, without translating the reasons.
    t->MotivoRejeicaoComando = l.texto(214, 223);
    return t;
}

// Completes a title that segmentoT began. It writes none of the fields set there, so a title whose
// U is absent keeps its T data and merely lacks these amounts and the credit date.
void segmentoU(TblTitulo& t, const LinhaRetorno& l)
{
    t.ValorMoraJuros = l.valor(18, 32);
    t.ValorDesconto = l.valor(33, 47);
    t.ValorAbatimento = l.valor(48, 62);
    t.ValorIOF = l.valor(63, 77);
    t.ValorOutrasDespesas = l.valor(108, 122);
    t.ValorOutrosCreditos = l.valor(123, 137);
    t.DataCredito = l.data8(146);
}

bool lerRetornoCNAB240(TblCobranca& c, const QStringList& linhas)
{
    TblTituloList& titulos = c.Titulos();
    titulos.Clear();
    if (linhas.isEmpty())
        retornoVazio();
    const QString& primeira = linhas.first();
    if (primeira.size() != 240) {
        // The layout is recorded before the throw, so the caller can see afterwards that the file
        // matched no known one.
        c.LayoutArquivo = laOutro;
        throw EblErro(QStringLiteral("Tamanho de registro diferente de 240 bytes. Tamanho = %1 bytes").arg(primeira.size()));
    }
    c.LayoutArquivo = laCNAB240;
    const LinhaRetorno h(primeira, 1);
    // Position 143 tells the direction: a return has 2 where the remittance header writes 1. This
    // stops a remittance from being read back as a return.
    if (h.em(143) != u'2')
        throw EblErro(c.NomeArquivo + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB240"));
    if (h.texto(1, 3) != QLatin1String(kCodigo))
        outroBanco();
    if (h.em(8) != u'0')
        throw EblErro(QStringLiteral(
            "Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240"));
    const TblCedente cedente = cedente240(h);
    // The size is tested first so that linhas[1] exists when it is read. Position 9 must be T and
    // 10-11 the service 01, where a remittance batch has R and 01.
    if (linhas.size() < 2 || LinhaRetorno(linhas[1], 2).texto(9, 11) != u"T01")
        throw EblErro(QStringLiteral("Este não é um lote de retorno de cobrança"));
    const LinhaRetorno lote(linhas[1], 2);
    const QString numero = lote.aparado(184, 191);
    // A blank file number becomes 0 instead of being parsed as digits.
    c.NumeroArquivo = numero.isEmpty() ? 0 : lote.inteiro(184, 191);
    // Number and date come from the batch header, at the positions where kHeaderLoteCampos has
    // numeroArquivo and dataGravacao.
    c.DataArquivo = QDateTime(lote.data8(192), QTime(0, 0));

    std::unique_ptr<TblTitulo> aberto; // a T waiting for its U
    // Starts at the third line, as the two headers have been dealt with. For the segments T, U, T,
    // T, U the list receives three titles, the second without U data.
    for (qsizetype i = 2; i < linhas.size(); ++i) {
        const LinhaRetorno l(linhas[i], int(i + 1));
        // Lets through only detail records, so headers and trailers of batches and the file
        // trailer drop out here.
        if (l.em(8) != u'3')
            continue;
        if (l.em(14) == u'T') {
            // A new T while one is open means the earlier title had no U. It is stored as it
            // stands, not lost.
            if (aberto)
                acrescentar(titulos, std::move(aberto));
            aberto = segmentoT(cedente, l);
        } else if (l.em(14) == u'U') {
            // Without an open T there is no title to put the amounts in, so the file is rejected
            // with the line's number.
            if (!aberto)
                throw EblErro(QStringLiteral("Linha %1: segmento U sem o segmento T do seu título").arg(l.numero()));
            segmentoU(*aberto, l);
            // Moving the title out empties aberto, so a second U in a row is rejected and the next
            // T starts clean.
            acrescentar(titulos, std::move(aberto));
        }
    }
    // Stores the last title when the file ends on a T without its U.
    if (aberto)
        acrescentar(titulos, std::move(aberto));
    return true;
}

// Name and bank code from the header line, copied into every title by detalheLido.
struct Header400 {
    QString nome;
    QString banco;
};

// One line holds the whole title in this layout, so nothing is carried from line to line. Account,
// agency and registration number come from the detail itself, and only the name and bank from the
// header.
std::unique_ptr<TblTitulo> detalheLido(const Header400& h, const LinhaRetorno& l)
{
    auto t = std::make_unique<TblTitulo>();
    TblCedente& ced = t->Cedente;
    ced.Nome = h.nome;
    ced.ContaBancaria.Banco.setCodigo(h.banco);
    ced.TipoInscricao = inscricaoLida(l.texto(2, 3), u"01", u"02");
    ced.NumeroCPFCGC = l.texto(4, 17);
    ced.ContaBancaria.CodigoAgencia = l.texto(18, 21);
    ced.ContaBancaria.NumeroConta = l.texto(22, 32);
    ced.ContaBancaria.DigitoConta = l.texto(33, 33);
    t->SeuNumero = l.texto(38, 62);
    t->NossoNumero = l.texto(63, 72);
    t->TipoOcorrencia = porCodigo(kOcorrencias400Lidas, l.inteiro(80, 82), toRetornoOutrasOcorrencias);
    t->MotivoRejeicaoComando = l.texto(80, 82);
    t->Carteira = l.texto(107, 108);
    t->ValorDocumento = l.valor(153, 165);
    t->ValorDespesaCobranca = l.valor(176, 188);
    t->ValorIOF = l.valor(215, 227);
    t->ValorAbatimento = l.valor(228, 240);
    t->ValorDesconto = l.valor(241, 253);
    t->ValorMoraJuros = l.valor(267, 279);
    t->ValorOutrosCreditos = l.valor(280, 292);
    t->DataCredito = l.data6(294);
    t->Sacado.Nome = l.texto(325, 354);
    return t;
}

bool lerRetornoCNAB400(TblCobranca& c, const QStringList& linhas)
{
    TblTituloList& titulos = c.Titulos();
    titulos.Clear();
    if (linhas.isEmpty())
        retornoVazio();
    const QString& primeira = linhas.first();
    // The width is settled before the content is looked at, so a line of the wrong size is
    // reported by its length and not as a wrong kind of file.
    if (primeira.size() != 400) {
        c.LayoutArquivo = laOutro;
        throw EblErro(QStringLiteral("Tamanho de registro diferente de 400 bytes. Tamanho = %1 bytes").arg(primeira.size()));
    }
    c.LayoutArquivo = laCNAB400;
    const LinhaRetorno h(primeira, 1);
    if (!primeira.startsWith(u"02RETORNO01COBRANCA"))
        throw EblErro(c.NomeArquivo + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB400"));
    if (h.texto(77, 79) != QLatin1String(kCodigo))
        outroBanco();
    // Read after the bank check, so the code handed on to the titles is known to be 104.
    const Header400 cab{h.aparado(47, 76), h.texto(77, 79)};
    c.DataArquivo = QDateTime(h.data6(95), QTime(0, 0));
    const QString numero = h.aparado(390, 394);
    // As in CNAB 240, blanks stand for file number 0.
    c.NumeroArquivo = numero.isEmpty() ? 0 : h.inteiro(390, 394);
    // Every line after the header: a missing trailer loses no title.
    for (qsizetype i = 1; i < linhas.size(); ++i)
        if (linhas[i].startsWith(u'1'))
            acrescentar(titulos, detalheLido(cab, LinhaRetorno(linhas[i], int(i + 1))));
    return true;
}

} // namespace

// The layout must be set before the call. Any value other than the two handled here is an error;
// no default layout is assumed.
bool gerarRemessa104(TblCobranca* ACobranca, QStringList& Remessa)
{
    switch (ACobranca->LayoutArquivo) {
    case laCNAB240: return gerarRemessaCNAB240(*ACobranca, Remessa);
    case laCNAB400: return gerarRemessaCNAB400(*ACobranca, Remessa);
    default:
        throw EblErro(QStringLiteral("Layout de arquivo inválido para remessa do banco %1 - %2")
                          .arg(QLatin1String(kCodigo), nomeBanco()));
    }
}

// The caller need not know the layout: it is found from the file and left in LayoutArquivo. A file
// that cannot be read leaves no titles of an earlier one behind.
bool lerRetorno104(TblCobranca* ACobranca, const QStringList& Retorno)
{
    ACobranca->Titulos().Clear();
    if (Retorno.isEmpty())
        retornoVazio();
    // Only the first line is measured. It must be exactly 240 or 400 characters, so a leftover
    // line ending or trimmed trailing blanks would get the file rejected.
    const qsizetype tamanho = Retorno.first().size();
    if (tamanho == 240) {
        ACobranca->LayoutArquivo = laCNAB240;
        return lerRetornoCNAB240(*ACobranca, Retorno);
    }
    if (tamanho == 400) {
        ACobranca->LayoutArquivo = laCNAB400;
        return lerRetornoCNAB400(*ACobranca, Retorno);
    }
    // Replaces whatever layout was set before, so an unrecognised file does not keep the layout of
    // the last one read.
    ACobranca->LayoutArquivo = laOutro;
    throw EblErro(QStringLiteral("Tamanho de registro inválido: %1").arg(tamanho));
}

} // namespace kf::boleto::bancos
