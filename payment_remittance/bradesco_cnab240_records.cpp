// Field tables and writers of the Bradesco CNAB 240 payment remittance.
// Each table lists the record's fields as the layout prints them (start,
// length, kind); static_assert checks that it covers 240 columns exactly.
//
// Text steps, in each field's order: the headers, segment A, J's and O's
// favoured name and N's taxpayer are cut, made upper and then plain (an
// accented small letter stays small); segments B and J-52 are made plain,
// cut and then upper.
#include "payment_remittance/bradesco_cnab240_records.h"

#include "core/util/string_utils.h"
#include "payment_remittance/cnab240_comum.h"
#include "payment_remittance/cnab240_records.h"
#include "payment_remittance/remittance_common.h"

#include <array>

namespace kf::remittance::bradesco240 {

using fixedwidth::Field;
using fixedwidth::Fit;
using fixedwidth::Kind;
using fixedwidth::Layout;
using fixedwidth::RecordWriter;
using namespace cnab240; // the shared text steps and tables

namespace {

// Turns payments into 240-column records, driven by tables. The shared run gets kRegistros, which
// supplies the header and trailer writers and, through modalidadeDoLote, the segments that a
// batch's modality needs. Each modality row pairs segment writers with layouts, and a writer opens
// a RecordWriter on its layout and fills the fields by name into the output buffer. The PIX and QR
// code flags of the row make segments B and J-52 pick their own layout again, so the row's pairing
// and the writer's choice have to agree. Nothing is kept between records; the tables are constant
// or built once.
constexpr Kind N = Kind::Numeric, X = Kind::Alpha, D = Kind::Date, V = Kind::Amount, K = Kind::Constant,
               B = Kind::Blank;
// CUT shortens a value that is longer than its columns. A field without it keeps the whole value,
// as the note on the QR code form below describes, so adding or removing it changes what happens
// to long data.
constexpr Fit CUT = Fit::Cut;
// Passed to the shared writers, which serve more than one table set; the tables here carry the
// same code as a constant in columns 1-3, and the two must stay equal.
constexpr QStringView kBanco = u"237";

// Starts count from 1, and each start plus its length gives the next start: 9 + 9 = 18. The
// constant and blank fields carry their content here; the other names must match the strings that
// fileHeader and empresa pass to the writer.
constexpr Field kFileHeader[] = {
    {1, 3, K, "banco", "237"},
    {4, 4, K, "lote", "0000"},
    {8, 1, K, "tipo de registro", "0"},
    {9, 9, B, ""},
    {18, 1, N, "TIPO_INSCRICAO_EMPRESA"},
    {19, 14, N, "CNPJ_EMPRESA", {}, CUT},
    {33, 20, X, "CODIGO_CONVENIO_PAGAMENTO"},
    {53, 5, N, "CODIGO_AGENCIA", {}, CUT},
    {58, 1, X, "DIGITO_AGENCIA", {}, CUT},
    {59, 12, N, "NUMERO_CONTA", {}, CUT},
    {71, 1, X, "DIGITO_CONTA 1"},
    {72, 1, X, "DIGITO_CONTA 2"},
    {73, 30, X, "RAZAO_SOCIAL_EMPRESA", {}, CUT},
    {103, 30, K, "nome do banco", "BANCO BRADESCO                "},
    {133, 10, B, ""},
    {143, 1, K, "remessa", "1"},
    {144, 8, D, "data de geração"},
    {152, 6, N, "hora de geração"},
    {158, 6, N, "NUMERO_PAGAMENTO"},
    {164, 3, K, "versão do leiaute do arquivo", "089"},
    {167, 5, K, "densidade de gravação", "01600"},
    {172, 20, X, "PIX"},
    {192, 20, B, ""},
    {212, 29, B, ""},
};

// Columns 18-102 repeat the field names of the file header, which is what lets empresa fill both
// records. Rename or move one of those fields in both tables together.
constexpr Field kBatchHeader[] = {
    {1, 3, K, "banco", "237"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "1"},
    {9, 1, K, "operação", "C"},
    {10, 2, N, "FINALIDADE_DOC"},
    {12, 2, N, "MODALIDADE_PAGAMENTO"},
    {14, 3, N, "versão do leiaute do lote"},
    {17, 1, B, ""},
    {18, 1, N, "TIPO_INSCRICAO_EMPRESA"},
    {19, 14, N, "CNPJ_EMPRESA", {}, CUT},
    {33, 20, X, "CODIGO_CONVENIO_PAGAMENTO"},
    {53, 5, N, "CODIGO_AGENCIA", {}, CUT},
    {58, 1, X, "DIGITO_AGENCIA", {}, CUT},
    {59, 12, N, "NUMERO_CONTA", {}, CUT},
    {71, 1, X, "DIGITO_CONTA 1"},
    {72, 1, X, "DIGITO_CONTA 2"},
    {73, 30, X, "RAZAO_SOCIAL_EMPRESA", {}, CUT},
    {103, 40, B, ""},
    {143, 30, X, "ENDERECO", {}, CUT},
    {173, 5, B, ""},
    {178, 15, B, ""},
    {193, 20, X, "CIDADE", {}, CUT},
    {213, 5, N, "CEP"},
    {218, 3, N, "COMPLEMENTO_CEP"},
    {221, 2, X, "UF", {}, CUT},
    {223, 2, K, "forma de lançamento", "01"},
    {225, 16, B, ""},
};

// Serves the account modalities and the PIX ones alike. The purpose code has two places, 218-219
// for a DOC and 220-224 for a TED, and segmentA fills at most one of them for a given modality.
constexpr Field kSegmentA[] = {
    {1, 3, K, "banco", "237"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "3"},
    {9, 5, N, "registro no lote"},
    {14, 1, K, "segmento", "A"},
    {15, 1, K, "tipo de movimento", "0"},
    {16, 2, K, "instrução", "00"},
    {18, 3, N, "câmara de compensação"},
    {21, 3, N, "CODIGO_BANCO_FORNECEDOR"},
    {24, 5, N, "CODIGO_AGENCIA_FORNECEDOR"},
    {29, 1, X, "DIGITO_AGENCIA_FORNECEDOR", {}, CUT},
    {30, 12, N, "CONTA_CORRENTE"},
    {42, 1, X, "DIGITO_CONTA_CORRENTE 1"},
    {43, 1, X, "DIGITO_CONTA_CORRENTE 2"},
    {44, 30, X, "RAZAO_SOCIAL_FAVORECIDO", {}, CUT},
    {74, 20, X, "TIPO + SEQUENCIAL_ITEM_PAGAMENTO"},
    {94, 8, D, "DATA_PAGAMENTO"},
    {102, 3, K, "moeda", "BRL"},
    {105, 15, K, "quantidade de moeda", "000000000000000"},
    {120, 15, V, "VALOR_BRUTO"},
    {135, 20, B, ""},
    {155, 8, K, "data real", "00000000"},
    {163, 15, K, "valor real", "000000000000000"},
    {178, 40, X, "INFORMACAO_PIX"},
    {218, 2, N, "FINALIDADE_DOC do DOC"},
    {220, 5, N, "FINALIDADE_DOC da TED"},
    {225, 2, X, "tipo de conta"},
    {227, 3, B, ""},
    {230, 1, K, "aviso", "0"},
    {231, 10, B, ""},
};

// Columns 1-32 of segment B: the favoured party; the PIX forms name the key's kind in 15-17.
constexpr std::array<Field, 8> inicioDoSegmentoB(Field colunas15a17)
{
    // The field passed in has to cover exactly columns 15-17, between the segment letter in 14 and
    // the person kind in 18; otherwise the static_assert on the joined table stops the build.
    return {{
        {1, 3, K, "banco", "237"},
        {4, 4, N, "NUMERO_LOTE"},
        {8, 1, K, "tipo de registro", "3"},
        {9, 5, N, "registro no lote"},
        {14, 1, K, "segmento", "B"},
        colunas15a17,
        {18, 1, N, "TIPO_PESSOA_FAVORECIDO"},
        {19, 14, N, "CNPJ_FAVORECIDO", {}, CUT},
    }};
}

// The form for payments to an account. The postal code is split, five columns from 118 and three
// from 123, and the amounts follow the due date from column 136 on.
constexpr auto kSegmentB = fixedwidth::join(inicioDoSegmentoB({15, 3, B, ""}), std::array<Field, 17>{{
    {33, 30, X, "ENDERECO_FORNECEDOR", {}, CUT},
    {63, 5, B, ""},
    {68, 15, B, ""},
    {83, 15, X, "BAIRRO_FORNECEDOR", {}, CUT},
    {98, 20, X, "CIDADE_FORNECEDOR", {}, CUT},
    {118, 5, N, "CEP_FORNECEDOR", {}, CUT},
    {123, 3, X, "complemento do CEP_FORNECEDOR"},
    {126, 2, X, "UF_FORNECEDOR"},
    {128, 8, D, "DATA_VENCIMENTO_SEM_FORMATO"},
    {136, 15, V, "VALOR_BRUTO"},
    {151, 15, V, "ABATIMENTO"},
    {166, 15, V, "descontos"},
    {181, 15, V, "VALOR_MORA"},
    {196, 15, K, "zeros", "000000000000000"},
    {211, 15, B, ""},
    {226, 1, K, "aviso", "0"},
    {227, 14, B, ""},
}});

// PIX by key (45): the supplier's address; by QR code (47): the code, kept
// whole (a longer code lengthens the line and the file check rejects it).
constexpr auto kSegmentB45 = fixedwidth::join(inicioDoSegmentoB({15, 3, X, "TIPO_CHAVE"}), std::array<Field, 4>{{
    {33, 30, X, "ENDERECO_FORNECEDOR", {}, CUT},
    {63, 65, X, "INFORMACAO_PIX"},
    {128, 99, X, "CHAVE_PIX"},
    {227, 14, B, ""},
}});
// Differs from the key form only in columns 33-62, where the QR code takes the place of the
// address; from column 63 on the two forms are alike.
constexpr auto kSegmentB47 = fixedwidth::join(inicioDoSegmentoB({15, 3, X, "TIPO_CHAVE"}), std::array<Field, 4>{{
    {33, 30, X, "PIX_QRCODE"},
    {63, 65, X, "INFORMACAO_PIX"},
    {128, 99, X, "CHAVE_PIX"},
    {227, 14, B, ""},
}});

// Segment J-52 of a PIX payment: "01" in 16-17 and no drawer.
constexpr std::array<Field, 14> kSegmentJ52PixInicio = {{
    {1, 3, K, "banco", "237"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "3"},
    {9, 5, N, "registro no lote"},
    {14, 1, K, "segmento", "J"},
    {15, 1, B, ""},
    {16, 2, K, "instrução", "01"},
    {18, 2, K, "registro opcional", "52"},
    {20, 1, N, "TIPO_PESSOA_PAGADOR"},
    {21, 15, N, "CNPJ_CPF_PAGADOR", {}, CUT},
    {36, 40, X, "RAZAO_SOCIAL_PAGADOR", {}, CUT},
    {76, 1, N, "TIPO_PESSOA_FAVORECIDO"},
    {77, 15, N, "CNPJ_FAVORECIDO", {}, CUT},
    {92, 40, X, "RAZAO_SOCIAL_FAVORECIDO", {}, CUT},
}};
// The common start ends at column 131, so a payment by key leaves the remaining 109 columns blank.
constexpr auto kSegmentJ52Pix45 = fixedwidth::join(kSegmentJ52PixInicio, std::array<Field, 1>{{{132, 109, B, ""}}});
// The same 109 columns are split here into 79 for the QR code and 30 for the key. Neither field is
// cut.
constexpr auto kSegmentJ52Pix47 = fixedwidth::join(kSegmentJ52PixInicio, std::array<Field, 2>{{
    {132, 79, X, "PIX_QRCODE"},
    {211, 30, X, "CHAVE_PIX"},
}});

// The columns up to 132 and the tax columns after them both come from the shared tables; only the
// joined record is defined here, so a change to either shared part shows up in the checks below.
constexpr auto kSegmentN21 = fixedwidth::join(cnab240::kSegmentNAte132, kTributo21);
constexpr auto kSegmentN22 = fixedwidth::join(cnab240::kSegmentNAte132, kTributo22);

// These run at compile time, so a changed start or length that leaves a gap or an overlap is
// caught before any file is written. A new table needs its own line here.
static_assert(fixedwidth::coversExactly(kFileHeader, 240));
static_assert(fixedwidth::coversExactly(kBatchHeader, 240));
static_assert(fixedwidth::coversExactly(kSegmentA, 240));
static_assert(fixedwidth::coversExactly(kSegmentB, 240));
static_assert(fixedwidth::coversExactly(kSegmentB45, 240));
static_assert(fixedwidth::coversExactly(kSegmentB47, 240));
static_assert(fixedwidth::coversExactly(kSegmentJ52Pix45, 240));
static_assert(fixedwidth::coversExactly(kSegmentJ52Pix47, 240));
static_assert(fixedwidth::coversExactly(kSegmentN21, 240));
static_assert(fixedwidth::coversExactly(kSegmentN22, 240));

constexpr Layout kFileHeaderL{"Bradesco CNAB 240 header de arquivo", 240, kFileHeader};
constexpr Layout kBatchHeaderL{"Bradesco CNAB 240 header de lote", 240, kBatchHeader};
constexpr Layout kSegmentAL{"Bradesco CNAB 240 segmento A", 240, kSegmentA};
constexpr Layout kSegmentBL{"Bradesco CNAB 240 segmento B", 240, kSegmentB};
constexpr Layout kSegmentB45L{"Bradesco CNAB 240 segmento B (PIX por chave)", 240, kSegmentB45};
constexpr Layout kSegmentB47L{"Bradesco CNAB 240 segmento B (PIX por QR code)", 240, kSegmentB47};
constexpr Layout kSegmentJ52Pix45L{"Bradesco CNAB 240 segmento J-52 (PIX por chave)", 240, kSegmentJ52Pix45};
constexpr Layout kSegmentJ52Pix47L{"Bradesco CNAB 240 segmento J-52 (PIX por QR code)", 240, kSegmentJ52Pix47};
constexpr Layout kSegmentN21L{"Bradesco CNAB 240 segmento N (21)", 240, kSegmentN21};
constexpr Layout kSegmentN22L{"Bradesco CNAB 240 segmento N (22, 23, 24)", 240, kSegmentN22};

// n blanks (a field the record leaves blank in this modality), without allocating.
QStringView brancos(int n) { return QStringView(u"                    ").left(n); }

// Given to segment W in the table as its condition, so a bill of modality 11 gets that record only
// when PAGAMENTO_FGTS is 1.
bool fgts(const ItemRemessa& i) { return comoNumero(i.PAGAMENTO_FGTS) == QLatin1String("1"); }

const Modalidade& modalidadeDoLote(const Lote& l)
{
    // An unknown code gets this empty row instead of null: no segments and an empty layout
    // version. The writers can therefore use the row without a test. It is static because a
    // reference to it is returned.
    static const Modalidade nenhuma{"", "", {}};
    const Modalidade* m = modalidade(l.MODALIDADE_PAGAMENTO);
    return m ? *m : nenhuma;
}

// The modalities, once. Built on first use (the shared tables' layouts are
// reached through functions).
std::span<const Modalidade> modalidades()
{
    // Each entry pairs a writer with the layout that writer fills. When a writer chooses among
    // several layouts, as segmentB and segmentJ52 do, the entry must name the one it will choose
    // for that modality.
    static const Segmento ab[] = {{segmentA, &kSegmentAL}, {segmentB, &kSegmentBL}};
    // A PIX payment takes four records: A and B as for an account, then J and J-52.
    static const Segmento pix45[] = {{segmentA, &kSegmentAL},
                                     {segmentB, &kSegmentB45L},
                                     {segmentJ, &cnab240::layoutSegmentJ()},
                                     {segmentJ52, &kSegmentJ52Pix45L}};
    static const Segmento pix47[] = {{segmentA, &kSegmentAL},
                                     {segmentB, &kSegmentB47L},
                                     {segmentJ, &cnab240::layoutSegmentJ()},
                                     {segmentJ52, &kSegmentJ52Pix47L}};
    static const Segmento boleto[] = {{segmentJ, &cnab240::layoutSegmentJ()},
                                      {segmentJ52, &cnab240::layoutSegmentJ52()}};
    static const Segmento conta[] = {{segmentO, &cnab240::layoutSegmentO()},
                                     {segmentW, &layoutSegmentoW(), fgts}};
    static const Segmento n16[] = {{segmentN, &cnab240::layoutSegmentN(QStringLiteral("16"))}};
    static const Segmento n17[] = {{segmentN, &cnab240::layoutSegmentN(QStringLiteral("17"))}};
    static const Segmento n18[] = {{segmentN, &cnab240::layoutSegmentN(QStringLiteral("18"))}};
    // Taxes 16, 17 and 18 use shared layouts chosen by code, while 21 and 22 use the ones joined
    // above. Modalities 23 and 24 reuse the layout of 22; segmentN makes the same division.
    static const Segmento n21[] = {{segmentN, &kSegmentN21L}};
    static const Segmento n22[] = {{segmentN, &kSegmentN22L}};
    // One row per modality: code, batch layout version, segments, then the clearing code and the
    // flags that segmentA, segmentB and the J writers read. Rows 45 and 47 are the PIX ones, and
    // 47 alone has the QR code flag. A code without a row, such as 05, makes modalidade return
    // null. The table is static because the function hands out a span over it.
    static const Modalidade tabela[] = {
        {"01", "045", ab},
        {"02", "045", ab},
        {"03", "045", ab, "700", true, Finalidade::Doc, true},
        {"41", "045", ab, "018", true, Finalidade::Ted, true},
        {"43", "045", ab, "018", true, Finalidade::Ted, true},
        {"44", "045", ab, "018", true, Finalidade::Ted, true},
        {"45", "045", pix45, "009", false, Finalidade::Nenhuma, false, true},
        {"47", "045", pix47, "009", false, Finalidade::Nenhuma, false, true, true},
        {"30", "040", boleto},
        {"31", "040", boleto},
        {"11", "012", conta},
        {"16", "012", n16},
        {"17", "012", n17},
        {"18", "012", n18},
        {"21", "012", n21},
        {"22", "012", n22},
        {"23", "012", n22},
        {"24", "012", n22},
    };
    return tabela;
}

// Columns 18-102 of both headers, the agreement as each header cuts it.
void empresa(RecordWriter& w, const ContaPagadora& c, const QString& convenio)
{
    // The account digit may have two characters, which go to columns 71 and 72: "1x" becomes 1 and
    // X.
    const QString dc = upper(c.DIGITO_CONTA);
    w.number("TIPO_INSCRICAO_EMPRESA", comoNumero(c.TIPO_INSCRICAO_EMPRESA))
        .number("CNPJ_EMPRESA", SoNumeros(c.CNPJ_EMPRESA))
        .text("CODIGO_CONVENIO_PAGAMENTO", convenio)
        .number("CODIGO_AGENCIA", c.CODIGO_AGENCIA)
        .text("DIGITO_AGENCIA", c.DIGITO_AGENCIA)
        .number("NUMERO_CONTA", c.NUMERO_CONTA)
        .text("DIGITO_CONTA 1", charAt(dc, 0))
        .text("DIGITO_CONTA 2", charAt(dc, 1))
        .text("RAZAO_SOCIAL_EMPRESA", upperPlain(c.RAZAO_SOCIAL_EMPRESA, 30));
}

// The lambda looks the segments up for each batch, so a modality is added by giving it a table row
// and not by changing this object.
constexpr RegistrosLotes kRegistros{fileHeader, batchHeader,
                                    [](const Lote& l) { return modalidadeDoLote(l).segmentos; }, batchTrailer,
                                    fileTrailer};

} // namespace

// Finds the row of a modality code, or null when there is none. verificaItem relies on the null to
// refuse an item whose modality has no records here. The pointer leads into the static table, so
// it stays valid after the call.
const Modalidade* modalidade(const QString& m)
{
    // Read for every record: a two-character code is compared as it is.
    const QStringView t = QStringView(m).trimmed();
    // Any other length is normalised first. The result is held in a local string because codigo
    // only views it and must not outlive it.
    const QString normalizada = t.size() == 2 ? QString() : modalidadeNormalizada(m);
    const QStringView codigo = t.size() == 2 ? t : QStringView(normalizada);
    for (const Modalidade& x : modalidades())
        if (codigo == QLatin1String(x.codigo.data(), qsizetype(x.codigo.size())))
            return &x;
    return nullptr;
}

std::string_view camaraCompensacao(const Modalidade& m, const ItemRemessa& i)
{
    // For modality 03 a favoured account at bank 237 gives "000" and one at another bank gives
    // "700". The code is compared as a number, so "0237" counts as 237 too. The PIX rows do not
    // set this flag and keep "009" whatever the bank.
    if (m.camaraSoOutroBanco && QStringView(i.CODIGO_BANCO_FORNECEDOR).trimmed().toInt() == 237)
        return "000";
    return m.camara;
}

void fileHeader(QByteArray& out, const ArquivoEmEscrita& a)
{
    RecordWriter w(kFileHeaderL, out);
    // The agreement goes in as stored, unlike in the batch header, which takes only its first nine
    // characters.
    empresa(w, a.conta, a.conta.CODIGO_CONVENIO_PAGAMENTO);
    // The date and the time come from two separate values of the run. The time is written without
    // separators: 09:05:07 becomes 090507.
    w.date("data de geração", a.hoje)
        .number("hora de geração", a.momento.time().toString(QStringLiteral("HHmmss")))
        .number("NUMERO_PAGAMENTO", a.pagamento.NUMERO_PAGAMENTO)
        .text("PIX", a.pagamento.REMESSA_PIX ? u"PIX" : u"")
        .end();
}

void batchHeader(QByteArray& out, const CabecalhoLote& h)
{
    const ContaPagadora& c = h.arquivo.conta;
    const Modalidade& m = modalidadeDoLote(h.lote);
    RecordWriter w(kBatchHeaderL, out);
    // The modality is written as the batch holds it, only trimmed, while the layout version comes
    // from the row found for it. A code without a row therefore gets an empty version.
    w.number("NUMERO_LOTE", qint64(h.lote.NUMERO_LOTE))
        .number("FINALIDADE_DOC", h.lote.FINALIDADE_DOC.trimmed())
        .number("MODALIDADE_PAGAMENTO", h.lote.MODALIDADE_PAGAMENTO.trimmed())
        .number("versão do leiaute do lote", QString::fromLatin1(m.versao.data(), qsizetype(m.versao.size())));
    // left(9) keeps a shorter agreement whole and drops whatever follows the ninth character of a
    // longer one.
    empresa(w, c, c.CODIGO_CONVENIO_PAGAMENTO.left(9));
    w.text("ENDERECO", upperPlain(c.ENDERECO, 30))
        .text("CIDADE", upperPlain(c.CIDADE, 20))
        .number("CEP", c.CEP)
        .number("COMPLEMENTO_CEP", c.COMPLEMENTO_CEP)
        .text("UF", upperPlain(c.UF, 2))
        .end();
}

// One writer for every modality that has a segment A: the row's flags decide whether the account
// columns are filled, which purpose field is used and whether an account type is written.
void segmentA(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    const Modalidade& m = modalidadeDoLote(d.lote);
    // Trimmed so that the first real character lands in column 42. With a single character the mid
    // below is empty, and column 43 gets no value.
    const QString dc = i.DIGITO_CONTA_CORRENTE.trimmed();
    QString tipoConta;
    // Types "02" and "12" give PP and anything else, an empty type included, gives CC. Modalities
    // without the flag leave the columns empty, so the test on the flag has to stay outside the
    // choice.
    if (m.tipoDeConta) {
        const QString t = i.TIPO_CONTA_TITULO_PAGAR.trimmed();
        tipoConta = (t == QLatin1String("02") || t == QLatin1String("12")) ? QStringLiteral("PP") : QStringLiteral("CC");
    }
    // A PIX payment names no account: its data go in INFORMACAO_PIX.
    auto conta = [&](const QString& valor, int largura) { return m.pix ? brancos(largura) : QStringView(valor); };
    // Modality 03 writes the purpose in the DOC field and 41, 43 and 44 in the TED field. The
    // field not used gets blanks of its own full width, 2 or 5.
    const QStringView finalidade = QStringView(i.FINALIDADE_DOC).trimmed();
    // The lambda conta returns a view of the string it receives, so pass it the item's own fields,
    // which last for the whole statement. The widths given to it repeat those in kSegmentA and
    // must change with them.
    detalhe(kSegmentAL, out, d)
        .text("câmara de compensação", camaraCompensacao(m, i))
        .number("CODIGO_BANCO_FORNECEDOR", conta(i.CODIGO_BANCO_FORNECEDOR, 3))
        .number("CODIGO_AGENCIA_FORNECEDOR", conta(i.CODIGO_AGENCIA_FORNECEDOR, 5))
        .text("DIGITO_AGENCIA_FORNECEDOR", conta(i.DIGITO_AGENCIA_FORNECEDOR, 1))
        .number("CONTA_CORRENTE", conta(i.CONTA_CORRENTE, 12))
        .text("DIGITO_CONTA_CORRENTE 1", m.pix ? brancos(1) : QStringView(dc).left(1))
        .text("DIGITO_CONTA_CORRENTE 2", m.pix ? brancos(1) : QStringView(dc).mid(1, 1))
        .text("RAZAO_SOCIAL_FAVORECIDO", upperPlain(i.RAZAO_SOCIAL_FAVORECIDO, 30))
        .text("TIPO + SEQUENCIAL_ITEM_PAGAMENTO", referencia(i))
        .date("DATA_PAGAMENTO", d.arquivo.pagamento.DATA_PAGAMENTO)
        .amount("VALOR_BRUTO", i.VALOR_BRUTO)
        .text("INFORMACAO_PIX", m.pix ? QStringView(i.INFORMACAO_PIX) : QStringView())
        .number("FINALIDADE_DOC do DOC", m.finalidade == Finalidade::Doc ? finalidade : brancos(2))
        .number("FINALIDADE_DOC da TED", m.finalidade == Finalidade::Ted ? finalidade : brancos(5))
        .text("tipo de conta", tipoConta)
        .end();
}

void segmentB(QByteArray& out, const Detalhe& d)
{
    const ItemRemessa& i = d.item;
    const Modalidade& m = modalidadeDoLote(d.lote);
    // The PIX forms have no due date and no amounts, so they are finished here and return before
    // the account form computes any.
    if (m.pix) {
        RecordWriter w = detalhe(m.qrcode ? kSegmentB47L : kSegmentB45L, out, d);
        w.text("TIPO_CHAVE", i.TIPO_CHAVE)
            .number("TIPO_PESSOA_FAVORECIDO", pessoa(i.TIPO_PESSOA_FAVORECIDO))
            .number("CNPJ_FAVORECIDO", SoNumeros(i.CNPJ_FAVORECIDO));
        // The two layouts name columns 33-62 differently, so the name used must belong to the
        // layout chosen above.
        if (m.qrcode)
            w.text("PIX_QRCODE", i.PIX_QRCODE);
        else
            w.text("ENDERECO_FORNECEDOR", plainUpper(i.ENDERECO_FORNECEDOR, 30));
        w.text("INFORMACAO_PIX", i.INFORMACAO_PIX).text("CHAVE_PIX", i.CHAVE_PIX).end();
        return;
    }
    // The value and the discounts are computed for the payment and the day, while the abatement
    // and the interest below are taken straight from the item.
    const ValoresItem v = valoresDoItem(i, d.arquivo.pagamento, d.arquivo.hoje);
    // Both postal code fields are fed from this one eight-digit string: for 01310100, mid(5, 3)
    // gives 100 for columns 123-125, and the five-column field cuts the same string.
    const QString cep = SoNumerosFormatado8(i.CEP_FORNECEDOR);
    detalhe(kSegmentBL, out, d)
        .number("TIPO_PESSOA_FAVORECIDO", pessoa(i.TIPO_PESSOA_FAVORECIDO))
        .number("CNPJ_FAVORECIDO", SoNumeros(i.CNPJ_FAVORECIDO))
        .text("ENDERECO_FORNECEDOR", plainUpper(i.ENDERECO_FORNECEDOR, 30))
        .text("BAIRRO_FORNECEDOR", plainUpper(i.BAIRRO_FORNECEDOR, 15))
        .text("CIDADE_FORNECEDOR", plainUpper(i.CIDADE_FORNECEDOR, 20))
        .number("CEP_FORNECEDOR", cep)
        .text("complemento do CEP_FORNECEDOR", cep.mid(5, 3))
        .text("UF_FORNECEDOR", upper(i.UF_FORNECEDOR))
        .date("DATA_VENCIMENTO_SEM_FORMATO", i.DATA_VENCIMENTO_SEM_FORMATO)
        .amount("VALOR_BRUTO", v.valor)
        .amount("ABATIMENTO", i.ABATIMENTO)
        .amount("descontos", v.descontos)
        .amount("VALOR_MORA", i.VALOR_MORA)
        .end();
}

void segmentJ(QByteArray& out, const Detalhe& d)
{
    // A PIX payment's segment J carries no bar code.
    const bool pix = modalidadeDoLote(d.lote).pix;
    // The 44 zeros fill the width of a bar code. For a boleto the code is built with the original
    // due date, the same date verificaItem uses when it checks the code; with another date, the
    // code checked might not be the code written.
    cnab240::segmentJ(out, d, kBanco,
                      pix ? QString(44, QLatin1Char('0')) : codigoBarrasSegmentoJ(d.item, d.item.DATA_VENCIMENTO_ORIGINAL));
}

void segmentJ52(QByteArray& out, const Detalhe& d)
{
    const Modalidade& m = modalidadeDoLote(d.lote);
    // A boleto uses the shared record; only the PIX payments need the forms defined here.
    if (!m.pix) {
        cnab240::segmentJ52(out, d, kBanco);
        return;
    }
    const ItemRemessa& i = d.item;
    RecordWriter w = detalhe(m.qrcode ? kSegmentJ52Pix47L : kSegmentJ52Pix45L, out, d);
    w.number("TIPO_PESSOA_PAGADOR", pessoa(i.TIPO_PESSOA_PAGADOR))
        .number("CNPJ_CPF_PAGADOR", SoNumeros(i.CNPJ_CPF_PAGADOR))
        .text("RAZAO_SOCIAL_PAGADOR", plainUpper(i.RAZAO_SOCIAL_PAGADOR, 40))
        .number("TIPO_PESSOA_FAVORECIDO", pessoa(i.TIPO_PESSOA_FAVORECIDO))
        .number("CNPJ_FAVORECIDO", SoNumeros(i.CNPJ_FAVORECIDO))
        .text("RAZAO_SOCIAL_FAVORECIDO", plainUpper(i.RAZAO_SOCIAL_FAVORECIDO, 40));
    // Only the QR code layout has these two fields. The key layout is blank from column 132, so
    // there is nothing more to set.
    if (m.qrcode)
        w.text("PIX_QRCODE", i.PIX_QRCODE).text("CHAVE_PIX", i.CHAVE_PIX);
    w.end();
}

void segmentN(QByteArray& out, const Detalhe& d)
{
    const QString m = modalidadeNormalizada(d.lote.MODALIDADE_PAGAMENTO);
    // Modality 21 is written in two steps on one writer: the shared columns up to 132, then the
    // tax columns. end() comes after both, as it closes the record.
    if (m == QLatin1String("21")) {
        RecordWriter w = segmentNAte132(kSegmentN21L, out, d, kBanco);
        escreveTributo21(w, d.item);
        w.end();
    } else if (m == QLatin1String("22") || m == QLatin1String("23") || m == QLatin1String("24")) {
        // The three modalities share one layout, so the code is passed on to let escreveTributo22
        // tell them apart.
        RecordWriter w = segmentNAte132(kSegmentN22L, out, d, kBanco);
        escreveTributo22(w, d.item, m);
        w.end();
    } else {
        // Reached by 16, 17 and 18, the other modalities whose rows list a segment N.
        cnab240::segmentN(out, d, kBanco);
    }
}

// This and the writers below only add the bank code to the shared ones, which gives them the
// signature that the modality table and kRegistros expect.
void segmentO(QByteArray& out, const Detalhe& d) { cnab240::segmentO(out, d, kBanco); }

void segmentW(QByteArray& out, const Detalhe& d) { segmentoW(out, d, kBanco); }

void batchTrailer(QByteArray& out, const TrailerLote& t) { cnab240::batchTrailer(out, t, kBanco); }

void fileTrailer(QByteArray& out, const TrailerArquivo& t) { cnab240::fileTrailer(out, t, kBanco); }

std::vector<const Layout*> layouts()
{
    // Lists the layouts defined in these tables plus the shared segment W; the shared J, J-52, O
    // and N layouts for 16 to 18 are not among them. The pointers lead to static objects, so the
    // caller may keep them. Add a new layout here as well as in its modality row.
    return {&kFileHeaderL,    &kBatchHeaderL,      &kSegmentAL,         &kSegmentBL,   &kSegmentB45L,
            &kSegmentB47L,    &kSegmentJ52Pix45L,  &kSegmentJ52Pix47L,  &kSegmentN21L, &kSegmentN22L,
            &layoutSegmentoW()};
}

// The generator's profile uses this same object both to write the batches and to work out an
// item's records, so the two follow the same segment lists.
const RegistrosLotes& registros() { return kRegistros; }

} // namespace kf::remittance::bradesco240
