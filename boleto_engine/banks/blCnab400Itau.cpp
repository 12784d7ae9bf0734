// CNAB 400 collection remittance and return of banks 341 and 653
// (blCnab400Itau.h). The nosso número is cut to its eight places as the
// bank's bar code cuts it.
#include "boleto_engine/banks/blCnab400Itau.h"

#include "boleto_engine/banks/blRegistros.h"
#include "boleto_engine/blDigitos.h"

namespace kf::boleto::bancos {
namespace {

// Writes and reads CNAB 400 collection files for the bank passed in as BancoCnab400. For a
// remittance, the titles of a TblCobranca become one header, one detail line each and a trailer;
// the layout tables fix each field's place and the functions fill the fields by name. For a
// return, lerHeader first checks that the file and the bank match, then tituloLido turns each
// detail line into a new title in the same TblCobranca's list. The code tables translate between
// the library's enums and the two-digit codes of the file.
constexpr fw::Field kHeaderCampos[] = {
    K(1, 11, "identificacao", "01REMESSA01"),
    K(12, 15, "servico", "COBRANCA       "),
    N(27, 4, "agencia"),
    K(31, 2, "zeros", "00"),
    N(33, 5, "conta"),
    X(38, 1, "digitoConta"),
    Brancos(39, 8),
    X(47, 30, "nomeCedente"),
    N(77, 3, "banco"),
    X(80, 15, "nomeBanco"),
    N(95, 6, "dataArquivo"), // DDMMYY
    Brancos(101, 294),
    K(395, 6, "sequencia", "000001"),
};
// Entries give a starting position, counted from 1, and a width: 47 plus 30 is 77, where banco
// begins. A changed width must be balanced by its neighbours, or the build stops here.
static_assert(fw::coversExactly(kHeaderCampos, 400));
constexpr fw::Layout kHeader{"header de remessa CNAB 400", 400, kHeaderCampos};

// The name "zeros" appears twice, which works because both entries are constants and detalhe sets
// neither by name. The fields that do vary are filled in detalhe under exactly these names.
constexpr fw::Field kDetalheCampos[] = {
    K(1, 1, "tipoRegistro", "1"),
    N(2, 2, "tipoInscricaoCedente"),
    N(4, 14, "cpfCnpjCedente"),
    N(18, 4, "agencia"),
    K(22, 2, "zeros", "00"),
    N(24, 5, "conta"),
    X(29, 1, "digitoConta"),
    Brancos(30, 8),
    X(38, 25, "seuNumero"),
    N(63, 8, "nossoNumero"),
    K(71, 13, "zeros", "0000000000000"),
    N(84, 3, "carteira"),
    Brancos(87, 21),
    K(108, 1, "codigoCarteira", "I"),
    N(109, 2, "ocorrencia"),
    X(111, 10, "numeroDocumento"),
    N(121, 6, "vencimento"), // DDMMYY
    V(127, 13, "valorDocumento"),
    N(140, 3, "banco"),
    K(143, 5, "agenciaCobradora", "00000"),
    N(148, 2, "especie"),
    X(150, 1, "aceite"),
    N(151, 6, "dataDocumento"), // DDMMYY
    Brancos(157, 4),
    V(161, 13, "valorMoraJuros"),
    N(174, 6, "dataDesconto"), // DDMMYY
    V(180, 13, "valorDesconto"),
    V(193, 13, "valorIOF"),
    V(206, 13, "valorAbatimento"),
    N(219, 2, "tipoInscricaoSacado"),
    N(221, 14, "cpfCnpjSacado"),
    X(235, 30, "nomeSacado"),
    Brancos(265, 10),
    X(275, 40, "endereco"),
    X(315, 12, "bairro"),
    N(327, 8, "cep"),
    X(335, 15, "cidade"),
    X(350, 2, "estado"),
    Brancos(352, 43),
    N(395, 6, "sequencia"),
};
static_assert(fw::coversExactly(kDetalheCampos, 400));
constexpr fw::Layout kDetalhe{"detalhe de remessa CNAB 400", 400, kDetalheCampos};

// An instruction missing from this table makes detalhe refuse the title; there is no fallback
// code.
constexpr Codigo<const char*> kOcorrencias[] = {
    {toRemessaRegistrar, "01"},
    {toRemessaBaixar, "02"},
    {toRemessaConcederAbatimento, "04"},
    {toRemessaCancelarAbatimento, "05"},
    {toRemessaAlterarVencimento, "06"},
    {toRemessaAlterarNumeroControle, "08"},
    {toRemessaProtestar, "09"},
    {toRemessaCancelarInstrucaoProtesto, "18"},
    {toRemessaDispensarJuros, "47"},
};

// Several kinds share a code, so a round trip can lose detail: edDuplicataServicoIndicacao goes
// out as "08" and kEspeciesLidas reads 8 back as edDuplicataServico. Kinds not listed are sent as
// "99".
constexpr Codigo<const char*> kEspecies[] = {
    {edDuplicataMercantil, "01"}, {edDuplicataMercantialIndicacao, "01"},
    {edNotaPromissoria, "02"},    {edNotaPromissoriaRural, "02"},
    {edNotaSeguro, "03"},         {edMensalidadeEscolar, "04"},
    {edRecibo, "05"},             {edContrato, "06"},
    {edCosseguros, "07"},         {edDuplicataServico, "08"},
    {edDuplicataServicoIndicacao, "08"}, {edLetraCambio, "09"},
    {edNotaDebito, "13"},
};

// Keys are the numeric value of positions 109-110, so "06" matches 6. No key appears twice, which
// leaves the order of the entries free. A code not listed is read as toRetornoOutrasOcorrencias.
constexpr Codigo<TTipoOcorrencia> kOcorrenciasLidas[] = {
    {2, toRetornoRegistroConfirmado},
    {3, toRetornoRegistroRecusado},
    {6, toRetornoLiquidado},
    {8, toRetornoLiquidado},
    {9, toRetornoBaixado},
    {11, toRetornoTituloEmSer},
    {12, toRetornoAbatimentoConcedido},
    {13, toRetornoAbatimentoCancelado},
    {14, toRetornoVencimentoAlterado},
    {16, toRetornoComandoRecusado},
    {17, toRetornoComandoRecusado},
    {19, toRetornoRecebimentoInstrucaoProtestar},
    {20, toRetornoRecebimentoInstrucaoSustarProtesto},
    {23, toRetornoEncaminhadoACartorio},
    {32, toRetornoProtestado},
    {34, toRetornoDespesasProtesto},
    {45, toRetornoDespesasProtesto},
    {35, toRetornoDespesasSustacaoProtesto},
    {46, toRetornoDespesasSustacaoProtesto},
    {26, toRetornoDebitoTarifas}, {27, toRetornoDebitoTarifas}, {28, toRetornoDebitoTarifas},
    {29, toRetornoDebitoTarifas}, {30, toRetornoDebitoTarifas}, {33, toRetornoDebitoTarifas},
    {36, toRetornoDebitoTarifas}, {37, toRetornoDebitoTarifas}, {38, toRetornoDebitoTarifas},
    {39, toRetornoDebitoTarifas}, {40, toRetornoDebitoTarifas}, {41, toRetornoDebitoTarifas},
    {42, toRetornoDebitoTarifas}, {43, toRetornoDebitoTarifas}, {44, toRetornoDebitoTarifas},
    {48, toRetornoDebitoTarifas}, {51, toRetornoDebitoTarifas}, {52, toRetornoDebitoTarifas},
    {53, toRetornoDebitoTarifas}, {54, toRetornoDebitoTarifas}, {55, toRetornoDebitoTarifas},
    {56, toRetornoDebitoTarifas},
};

constexpr Codigo<TEspecieDocumento> kEspeciesLidas[] = {
    {1, edDuplicataMercantil}, {2, edNotaPromissoria}, {3, edNotaSeguro}, {4, edMensalidadeEscolar},
    {5, edRecibo},             {6, edContrato},        {7, edCosseguros}, {8, edDuplicataServico},
    {9, edLetraCambio},        {13, edNotaDebito},
};

// Anything that is neither a person nor a company is sent as "03".
const char* inscricao(TTipoInscricao t)
{
    switch (t) {
    case tiPessoaFisica: return "01";
    case tiPessoaJuridica: return "02";
    default: return "03";
    }
}

// The file has a single header, so the beneficiary's account and name come from the first title
// alone. Each detail line still carries its own title's account.
void header(const TblCobranca& c, const TblTitulo& primeiro, QStringList& r)
{
    const TblContaBancaria& conta = primeiro.Cedente.ContaBancaria;
    Registro(kHeader, r)
        .N("agencia", conta.CodigoAgencia)
        .N("conta", conta.NumeroConta)
        .A("digitoConta", conta.DigitoConta)
        .A("nomeCedente", primeiro.Cedente.Nome)
        .N("banco", conta.Banco.Codigo())
        .A("nomeBanco", conta.Banco.Nome())
        .data6("dataArquivo", c.DataArquivo.date())
        .fim();
}

// The code is brought to three places before the comparison because banco.codigo is three
// characters, such as "341".
void exigirBanco(const BancoCnab400& banco, const TblTitulo& t)
{
    if (F(t.Cedente.ContaBancaria.Banco.Codigo(), 3) != QLatin1String(banco.codigo))
        throw EblErro(QStringLiteral("Titulo não pertence ao banco %1 - %2").arg(QLatin1String(banco.codigo), banco.nome));
}

void detalhe(const TblTitulo& t, int sequencia, QStringList& r)
{
    // The lookup comes before the record is begun, so a title with an unsupported instruction is
    // refused without adding a line.
    const char* ocorrencia = porCodigo<const char*>(kOcorrencias, t.TipoOcorrencia, nullptr);
    if (!ocorrencia)
        recusarTitulo("Ocorrência inválida", t);
    const TblContaBancaria& conta = t.Cedente.ContaBancaria;
    const TblEndereco& e = t.Sacado.Endereco;
    // The 13 passed to centavosDe is the width of the V fields in kDetalheCampos; change the two
    // together.
    Registro(kDetalhe, r)
        .codigo("tipoInscricaoCedente", inscricao(t.Cedente.TipoInscricao))
        .N("cpfCnpjCedente", t.Cedente.NumeroCPFCGC)
        .N("agencia", conta.CodigoAgencia)
        .N("conta", conta.NumeroConta)
        .A("digitoConta", conta.DigitoConta)
        .A("seuNumero", t.SeuNumero)
        .N("nossoNumero", t.NossoNumero)
        .N("carteira", t.Carteira)
        .codigo("ocorrencia", ocorrencia)
        .A("numeroDocumento", t.NumeroDocumento)
        .data6("vencimento", t.DataVencimento)
        .valor("valorDocumento", centavosDe(t.ValorDocumento, 13, t))
        .N("banco", conta.Banco.Codigo())
        .codigo("especie", porCodigo<const char*>(kEspecies, t.EspecieDocumento, "99"))
        .A("aceite", t.AceiteDocumento == adSim ? u"A" : u"N")
        .data6("dataDocumento", t.DataDocumento)
        .valor("valorMoraJuros", centavosDe(t.ValorMoraJuros, 13, t))
        .data6("dataDesconto", t.DataDesconto)
        .valor("valorDesconto", centavosDe(t.ValorDesconto, 13, t))
        .valor("valorIOF", centavosDe(t.ValorIOF, 13, t))
        .valor("valorAbatimento", centavosDe(t.ValorAbatimento, 13, t))
        .codigo("tipoInscricaoSacado", inscricao(t.Sacado.TipoInscricao))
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

void trailer(int sequencia, QStringList& r) { Registro(kTrailer400, r).num("sequencia", sequencia).fim(); }

} // namespace

// Rebuilds Remessa from scratch. An error thrown at a later title leaves the earlier lines in the
// list, so its content counts only when the call returns true.
bool gerarRemessaCnab400Itau(const BancoCnab400& banco, TblCobranca* ACobranca, QStringList& Remessa)
{
    Remessa.clear();
    const TblTituloList& titulos = ACobranca->Titulos();
    header(*ACobranca, titulos.GetItem(0), Remessa);
    for (int i = 0; i < titulos.Count(); ++i) {
        const TblTitulo& t = titulos.GetItem(i);
        exigirBanco(banco, t);
        // The header holds sequence 1, so title 0 takes 2. With three titles the details are 2, 3
        // and 4, and the trailer takes Count() + 2 = 5.
        detalhe(t, i + 2, Remessa);
    }
    trailer(titulos.Count() + 2, Remessa);
    return true;
}

namespace {

// Header values that tituloLido copies into every title, because it takes the beneficiary's name
// and the bank from here and not from the detail line.
struct HeaderRetorno {
    QString nomeCedente;
    QString banco;
};

// Validates the first line before touching the TblCobranca: date and number are stored only once
// the signature and the bank code have matched.
HeaderRetorno lerHeader(const BancoCnab400& banco, TblCobranca& c, const QStringList& linhas)
{
    if (linhas.isEmpty())
        throw EblErro(QStringLiteral("O retorno está vazio. Não há dados para processar"));
    const QString& primeira = linhas.first();
    if (!primeira.startsWith(u"02RETORNO01COBRANCA"))
        throw EblErro(c.NomeArquivo + QStringLiteral(" não é um arquivo de retorno de cobrança"));
    // LinhaRetorno takes first and last positions, both included, unlike the position and width of
    // the layout tables: (47, 76) is the 30-character name that the remittance header declares as
    // (47, 30).
    const LinhaRetorno l(primeira, 1);
    if (l.texto(77, 79) != QLatin1String(banco.codigo))
        throw EblErro(QStringLiteral("Este não é um retorno de cobrança do banco %1 - %2")
                          .arg(QLatin1String(banco.codigo), banco.nome));
    HeaderRetorno h{l.aparado(47, 76), l.texto(77, 79)};
    // The file gives only a day, so the time is set to midnight.
    c.DataArquivo = QDateTime(l.data6(95), QTime(0, 0));
    c.NumeroArquivo = l.inteiro(109, 113);
    return h;
}

// Builds a title from one detail line. The return has its own positions, so kDetalhe cannot serve
// as a guide: the wallet is read at 83-85 here but written at 84-86.
std::unique_ptr<TblTitulo> tituloLido(const HeaderRetorno& h, const LinhaRetorno& l)
{
    auto t = std::make_unique<TblTitulo>();
    TblCedente& ced = t->Cedente;
    ced.Nome = h.nomeCedente;
    ced.ContaBancaria.Banco.setCodigo(h.banco);
    ced.TipoInscricao = inscricaoLida(l.texto(2, 3), u"01", u"02");
    ced.NumeroCPFCGC = l.texto(4, 17);
    ced.ContaBancaria.CodigoAgencia = l.texto(18, 21);
    ced.ContaBancaria.NumeroConta = l.texto(24, 28);
    // The account number and its digit also serve as beneficiary code and digit, hence the same
    // positions read twice.
    ced.CodigoCedente = l.texto(24, 28);
    ced.ContaBancaria.DigitoConta = l.texto(29, 29);
    ced.DigitoCodigoCedente = l.texto(29, 29);
    t->SeuNumero = l.texto(38, 62);
    t->NossoNumero = l.texto(63, 70);
    t->Carteira = l.texto(83, 85);
    t->TipoOcorrencia = porCodigo(kOcorrenciasLidas, l.inteiro(109, 110), toRetornoOutrasOcorrencias);
    t->ValorDocumento = l.valor(153, 165);
    // A blank kind is caught before the number is read. "08" gives edDuplicataServico, while
    // blanks and an unlisted "99" both give edOutros.
    t->EspecieDocumento =
        l.aparado(174, 175).isEmpty() ? edOutros : porCodigo(kEspeciesLidas, l.inteiro(174, 175), edOutros);
    t->ValorDespesaCobranca = l.valor(176, 188);
    t->ValorIOF = l.valor(215, 227);
    t->ValorAbatimento = l.valor(228, 240);
    t->ValorDesconto = l.valor(241, 253);
    t->ValorMoraJuros = l.valor(267, 279);
    t->ValorOutrosCreditos = l.valor(280, 292);
    t->DataCredito = l.data6(296);
    t->Sacado.Nome = l.texto(325, 354);
    // No payer type is read from the line, so the title says so explicitly.
    t->Sacado.TipoInscricao = tiOutro;
    return t;
}

} // namespace

bool lerRetornoCnab400Itau(const BancoCnab400& banco, TblCobranca* ACobranca, const QStringList& Retorno)
{
    TblTituloList& titulos = ACobranca->Titulos();
    // Clearing before the header check means a rejected file leaves an empty list, not the titles
    // of an earlier one.
    titulos.Clear();
    const HeaderRetorno h = lerHeader(banco, *ACobranca, Retorno);
    // Every line after the header: a missing trailer loses no title.
    for (qsizetype i = 1; i < Retorno.size(); ++i) {
        // Skips the trailer, empty lines and any other record type.
        if (!Retorno[i].startsWith(u'1'))
            continue;
        // Inserting at Count() keeps the file's order, and release() hands the title over to the
        // list. The line number is i + 1 because people count lines from 1.
        titulos.Insert(titulos.Count(), tituloLido(h, LinhaRetorno(Retorno[i], int(i + 1))).release());
    }
    return true;
}

} // namespace kf::boleto::bancos
