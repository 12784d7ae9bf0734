// The boleto layouts' element tables. TBoleto's payer's receipt is the grid
// every section repeats: the ficha de registro and the ficha de compensação
// are built from its rows with their suffix, their offset and the few
// elements they lack or change; the delivery receipt has its own table. The
// variants (TBoleto021, TBoleto104, TBoletoSemRegistro) start from TBoleto
// and apply their difference tables: removed elements, new geometry, new
// captions and added elements.
//
// Rules (the boxes' lines) are listed after the elements of their section so
// that they print over the opaque boxes they border.
#include "boleto_engine/output/blLayouts.h"

#include "boleto_engine/output/blLogos.h"

#include <QFont>
#include <QMutex>
#include <stdexcept>

namespace kf::boleto::saida {

using report::Band;
using report::BandType;
using report::Element;
using report::Report;

namespace {

// One element as a layout designer lists it. Alignment: 'L', 'C', 'R'.
struct Campo {
    // Grid rows carry the base name and get their section's spelling from nomeEm; the delivery
    // table and the added elements carry the final name.
    const char* nome;
    // Left, top, width and height in pixels, counted from the band's top left corner.
    double l, t, w, h;
    double pt;
    bool negrito;
    char al;
    // UTF-8 bytes with accents, so caixa decodes them with fromUtf8; the element names are plain
    // ASCII and go through fromLatin1.
    const char* texto;
};

enum class Linha { Horizontal, Vertical };
// A rule from (x, y) over `comprimento` pixels.
struct Regra {
    Linha tipo;
    // Left or top end of the rule. The thickness is not stored here: acrescentarRegras makes each
    // rule 1 px thick.
    double x, y, comprimento;
};

// Letters other than 'C' and 'R' mean left. Text is held at the top of its box in each case, so
// extra height only enlarges the white area below it.
Qt::Alignment alinhamento(char al)
{
    switch (al) {
    case 'C': return Qt::AlignHCenter | Qt::AlignTop;
    case 'R': return Qt::AlignRight | Qt::AlignTop;
    default: return Qt::AlignLeft | Qt::AlignTop;
    }
}

QFont fonte(double pt, bool negrito)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(pt);
    f.setBold(negrito);
    return f;
}

// Takes the name apart from c because one grid row serves several sections under different names.
// c.nome is not read here, which is why some callers leave it empty.
Element caixa(const QString& nome, const Campo& c)
{
    Element e = report::label(nome, c.l, c.t, c.w, c.h, QString::fromUtf8(c.texto));
    e.font = fonte(c.pt, c.negrito);
    e.alignment = alinhamento(c.al);
    // The opaque white covers whatever was printed beneath the box. The order of boxes, logos and
    // rules and the z values set in empilharLogos all depend on it.
    e.background = Qt::white;
    return e;
}

Element memoInstrucoes(const QString& nome, double l, double t, double w, double h, double pt)
{
    QStringList linhas;
    // Sample text, "Linha 1" to "Linha 9", standing in the memo until real instructions replace
    // it.
    for (int i = 1; i <= 9; ++i)
        linhas << QStringLiteral("Linha %1").arg(i);
    Element e = report::memo(nome, l, t, w, h, linhas);
    e.font = fonte(pt, false);
    e.background = Qt::white;
    e.wordWrap = true;
    return e;
}

Element linhaDeCorte(const QString& nome, double l, double t, double w, double h)
{
    Element e = report::shape(nome, l, t, w, h, report::ShapeKind::HorizontalLine);
    e.penColor = Qt::black;
    e.penWidth = 1;
    e.penStyle = Qt::DotLine;
    return e;
}

// Names each rule after its band and its place in the list, counted from 1: the receipt's first is
// regraQRSubDetail1_1. The count restarts on each call, so a second call for the same band would
// repeat names. criarTBoleto104 recognises rules by the "regra" prefix, which other elements must
// therefore not use.
void acrescentarRegras(Band& b, Secao s, std::initializer_list<Regra> regras)
{
    int n = 0;
    for (const Regra& r : regras) {
        const QString nome = QStringLiteral("regra%1_%2").arg(nomeBanda(s)).arg(++n);
        if (r.tipo == Linha::Horizontal)
            b.add(report::shape(nome, r.x, r.y, r.comprimento, 1, report::ShapeKind::HorizontalLine));
        else
            b.add(report::shape(nome, r.x, r.y, 1, r.comprimento, report::ShapeKind::VerticalLine));
    }
}

// ---- TBoleto: the payer's receipt, the grid of every section --------------

// Rows of the grid, by the row they sit in (header 0, rows 1-6, footer 7).
struct CampoGrade {
    // secaoDaGrade only asks whether this is 0: the header keeps its top in each section, and the
    // other rows take the section's vertical offset.
    int linha;
    Campo c;
};

// Coordinates and base names are the receipt's own. secaoDaGrade, the spelling table in nomeEm and
// the variants' difference tables all look elements up by these names, so renaming or dropping an
// entry has to be followed there. The order counts too: elements are added as listed, and later
// ones print over earlier ones.
const CampoGrade kGrade[] = {
    {0, {"txtNomeBanco", 5, 8, 128, 25, 10, true, 'C', "txtNomeBanco"}},
    {0, {"txtCodigoBanco", 136, 5, 84, 30, 18, true, 'C', "000-0"}},
    {0, {"lblReciboPagador", 224, 0, 481, 19, 10, false, 'R', "Recibo do Pagador"}},
    {0, {"lblReciboSacado", 225, 12, 481, 19, 11, false, 'R', "Recibo do Pagador"}},
    {0, {"txtLinhaDigitavel", 224, 17, 481, 18, 11, false, 'R', "00000.0000 00000.000000 00000.000000 0 00000000000000"}},
    {1, {"lblLocalPagamento", 2, 37, 510, 19, 6, false, 'L', "Local de Pagamento (Pagável preferencialmente em qualquer agência até o vencimento)"}},
    {1, {"txtLocalPagamento", 8, 45, 502, 15, 8, false, 'L', "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"}},
    {1, {"lblDataVencimento", 516, 36, 53, 11, 6, false, 'L', "Vencimento"}},
    {1, {"txtDataVencimento", 512, 45, 177, 17, 9, true, 'R', "Data Vencimento"}},
    {2, {"lblNomeCedente", 2, 63, 44, 11, 6, false, 'L', "Beneficiário"}},
    {2, {"txtNomeCedente", 48, 61, 460, 15, 8, false, 'L', "NOME DO BENEFICIARIO"}},
    {2, {"txtEnderecoCedente", 2, 74, 507, 8, 5, false, 'L', "ENDERECO DO BENEFICIÁRIO"}},
    {2, {"lblAgenciaCodigoCedente", 516, 61, 190, 11, 6, false, 'L', "Agência/Código Beneficiario"}},
    {2, {"txtAgenciaCodigoCedente", 510, 71, 179, 15, 8, false, 'R', "Agência / Código Cedente"}},
    {3, {"lblDataDocumento", 2, 84, 129, 11, 6, false, 'L', "Data do Documento"}},
    {3, {"txtDataDocumento", 1, 96, 117, 15, 8, false, 'C', "Data documento"}},
    {3, {"lblNumeroDocumento", 132, 84, 95, 11, 6, false, 'L', "Número do Documento"}},
    {3, {"txtNumeroDocumento", 128, 96, 103, 15, 8, false, 'C', "Nr. documento"}},
    {3, {"lblEspecieDocumento", 234, 84, 69, 11, 6, false, 'L', "Espécie Doc."}},
    {3, {"txtEspecieDocumento", 230, 96, 79, 15, 8, false, 'C', "RE"}},
    {3, {"lblAceite", 314, 84, 61, 11, 6, false, 'L', "Aceite"}},
    {3, {"txtAceite", 309, 95, 71, 15, 8, false, 'C', "N"}},
    {3, {"lblDataProcessamento", 386, 84, 117, 11, 6, false, 'L', "Data do Processamento"}},
    {3, {"txtDataProcessamento", 381, 96, 128, 15, 8, false, 'C', "Data processamento"}},
    {3, {"lblNossoNumero", 516, 84, 190, 13, 6, false, 'L', "Nosso Número"}},
    {3, {"txtNossoNumero", 514, 96, 175, 15, 8, false, 'R', "Nosso Número"}},
    {4, {"lblUsoBanco", 2, 109, 91, 11, 6, false, 'L', "Uso do Banco"}},
    {4, {"txtUsoBanco", 3, 120, 91, 15, 8, false, 'C', "Uso do Banco"}},
    {4, {"QRLabel1", 99, 109, 22, 11, 6, false, 'L', "CIP"}},
    {4, {"txtCIP", 99, 120, 25, 15, 8, false, 'C', "CIP"}},
    {4, {"lblCarteira", 132, 109, 45, 11, 6, false, 'L', "Carteira"}},
    {4, {"txtCarteira", 128, 120, 53, 15, 8, false, 'C', "Carteira"}},
    {4, {"lblEspecieMoeda", 184, 109, 47, 33, 6, false, 'L', "Espécie"}},
    {4, {"txtEspecieMoeda", 179, 120, 52, 15, 8, false, 'C', "R$"}},
    {4, {"lblQuantidadeMoeda", 233, 110, 54, 11, 6, false, 'L', "Quantidade"}},
    {4, {"txtQuantidadeMoeda", 230, 120, 153, 15, 8, false, 'C', "Quantidade Moeda"}},
    {4, {"lblValorMoeda", 386, 109, 117, 13, 6, false, 'L', "Valor"}},
    {4, {"txtValorMoeda", 381, 120, 128, 15, 8, false, 'C', "Valor Moeda"}},
    {4, {"lblValorDocumento", 516, 109, 101, 11, 6, false, 'L', "(=) Valor do Documento"}},
    {4, {"txtValorDocumento", 512, 118, 177, 23, 9, true, 'R', "Valor Documento"}},
    {5, {"lblInstrucoes", 2, 132, 510, 11, 6, false, 'L', "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do beneficiário.)"}},
    {5, {"lblValorDescontoAbatimento", 516, 133, 190, 11, 6, false, 'L', "(-) Desconto/Abatimento"}},
    {5, {"txtValorDescontoAbatimento", 510, 144, 179, 15, 8, false, 'R', "Valor Desconto / Abatimento"}},
    {5, {"lblOutrasDeducoes", 516, 157, 190, 11, 6, false, 'L', "(-) Outras Deduções"}},
    {5, {"txtValorDescontoAbatimentoB", 510, 168, 179, 15, 8, false, 'R', "Valor Desconto / Abatimento B"}},
    {5, {"lblValorMoraMulta", 516, 181, 190, 11, 6, false, 'L', "(+) Mora/Multa"}},
    {5, {"txtValorMoraMulta", 510, 192, 179, 15, 8, false, 'R', "Valor Mora / Multa"}},
    {5, {"lblOutrosAcrescimos", 516, 206, 190, 11, 6, false, 'L', "(+) Outros Acréscimos"}},
    {5, {"txtValorMoraMultaB", 510, 216, 179, 16, 8, false, 'R', "Valor Mora / Multa B"}},
    {5, {"lblValorCobrado", 516, 229, 190, 11, 6, false, 'L', "(=) Valor Cobrado"}},
    {5, {"txtValorCobrado", 510, 240, 179, 15, 8, false, 'R', "Valor Cobrado"}},
    {6, {"lblSacado", 1, 258, 510, 11, 6, false, 'L', "Pagador"}},
    {6, {"txtSacadoNome", 32, 256, 475, 15, 8, false, 'L', "NOME DO PAGADOR"}},
    {6, {"txtSacadoRuaNumeroComplemento", 32, 270, 475, 15, 8, false, 'L', "RUA / NÚMERO / COMPLEMENTO"}},
    {6, {"txtSacadoCEPBairroCidadeEstado", 32, 284, 475, 15, 8, false, 'L', "CEP    BAIRRO    CIDADE    ESTADO"}},
    {6, {"lblSacadoAvalista", 1, 298, 510, 11, 6, false, 'L', "Sacador / Avalista "}},
    {6, {"txtSacadoAvalistaNome", 70, 298, 306, 11, 6, true, 'L', "NOME DO PAGADOR AVALISTA"}},
    {6, {"txtSacadoAvalistaCPFCGC", 381, 298, 121, 11, 6, true, 'L', "NOME DO SACADOR AVALISTA"}},
    {6, {"lblSacadoCPFCGC", 516, 253, 190, 11, 6, false, 'L', "CPF/CNPJ do Pagador"}},
    {6, {"txtSacadoCPFCGC", 528, 264, 181, 25, 8, false, 'L', "CPF/CGC DO PAGADOR"}},
    {6, {"lblCodigoBaixa", 516, 283, 190, 11, 6, false, 'L', "Código de Baixa"}},
    {6, {"txtCodigoBaixa", 528, 294, 181, 16, 8, false, 'L', "CÓDIGO DE BAIXA"}},
    {7, {"lblRecebidoComCheque", 8, 310, 233, 11, 6, false, 'L', "Recebimento através do cheque núm.                             do banco"}},
    {7, {"lblRecebidoComChequeB", 8, 319, 233, 11, 6, false, 'L', "Esta quitação só terá validade após o pagamento do cheque pelo"}},
    {7, {"lblRecebidoComChequeC", 8, 328, 233, 11, 6, false, 'L', "banco pagador."}},
    {7, {"lblAutenticacaoMecanica", 516, 311, 190, 11, 6, false, 'L', "Autenticação mecânica"}},
};

// What the fichas leave out of the grid.
const char* const kSoNoRecibo[] = {"lblReciboPagador", "lblReciboSacado", "lblRecebidoComCheque",
                                   "lblRecebidoComChequeB", "lblRecebidoComChequeC"};
// Left out of the ficha de registro alone; the receipt and the ficha de compensação keep these
// three.
const char* const kSemAvalista[] = {"lblSacadoAvalista", "txtSacadoAvalistaNome", "txtSacadoAvalistaCPFCGC"};

// Compares whole names, so callers pass the base name before nomeEm adds a suffix:
// "lblReciboSacado2" would not match.
bool em(QStringView nome, const auto& lista)
{
    for (const char* n : lista)
        if (nome == QLatin1StringView(n))
            return true;
    return false;
}

// The grid's rules; dy[row] moves the horizontal ones of a section.
void regrasDaGrade(Band& b, Secao s, const double (&y)[7], double base, double fim)
{
    // The fixed coordinates below are the receipt's, where y[2] is 83 and d is 0. The ficha de
    // registro passes 80, so d is -3 and the rule at 156 goes to 153; the ficha de compensação
    // passes 84 and moves it to 157.
    const double d = y[2] - 83; // inner verticals follow row 3's rule
    // In the three calls base is 1 px below y[0] and fim equals y[6], so the side edges run from
    // just under the top rule to the bottom one. The vertical at 512 stops at y[5], where the
    // payer's rows begin. The code box's edges take no d because the header row doesn't move
    // between sections.
    acrescentarRegras(b, s,
                      {{Linha::Horizontal, 0, y[0], 716}, {Linha::Horizontal, 0, y[1], 716},
                       {Linha::Horizontal, 0, y[2], 716}, {Linha::Horizontal, 0, y[3], 716},
                       {Linha::Horizontal, 0, y[4], 716}, {Linha::Horizontal, 0, y[5], 716},
                       {Linha::Horizontal, 0, y[6], 716},
                       {Linha::Horizontal, 512, 156 + d, 205}, {Linha::Horizontal, 512, 180 + d, 205},
                       {Linha::Horizontal, 512, 204 + d, 205}, {Linha::Horizontal, 512, 228 + d, 205},
                       {Linha::Vertical, 0, base, fim - base}, {Linha::Vertical, 716, base, fim - base},
                       {Linha::Vertical, 512, base, y[5] - base},
                       {Linha::Vertical, 125, 84 + d, 48}, {Linha::Vertical, 229, 84 + d, 48},
                       {Linha::Vertical, 381, 84 + d, 48}, {Linha::Vertical, 309, 84 + d, 24},
                       {Linha::Vertical, 96, 109 + d, 24}, {Linha::Vertical, 180, 109 + d, 24},
                       // the code box's edges
                       {Linha::Vertical, 135, 3, 32}, {Linha::Vertical, 220, 3, 32}});
}

// Puts the logos of all the banks that have one in this section into the same rectangle, one on
// top of another. Choosing which one shows is not done here.
void acrescentarLogos(Band& b, Secao s, double l, double t, double w, double h)
{
    // The section's numeric value picks the column of nomes and, in empilharLogos, the row of
    // kAbaixo, so the order of the Secao enum and both tables must agree.
    const int i = int(s);
    for (const LogoBanco& logo : logosTBoleto()) {
        // An empty name means the bank has no logo in this section, as with the first names of 707
        // and 224.
        if (!*logo.nomes[i])
            continue;
        Element e = report::image(QString::fromLatin1(logo.nomes[i]), l, t, w, h, logoBanco(QString::fromLatin1(logo.banco)));
        // 399 at its natural size; 341 everywhere and 748 on the receipt not stretched.
        const QLatin1StringView banco(logo.banco);
        e.stretch = !(banco == "399" || banco == "341" || (banco == "748" && s == Secao::Recibo));
        // Replaces the 136 by 32 box that secaoEntrega passes, since this picture is not stretched
        // to fill it.
        if (banco == "399" && s == Secao::Entrega)
            e.width = 108, e.height = 27;
        b.add(std::move(e));
    }
}

// Logos under the opaque name box (z -1); the others print over it (z 1).
void empilharLogos(Report& r, Secao s)
{
    // One row for each section, in the enum's order. Rows shorter than seven are filled up with
    // null pointers, hence the test of c below. The lists differ on purpose of place: 399 appears
    // only in the first row and 212 only in the last.
    static const char* const kAbaixo[4][7] = {
        {"604", "643", "756", "748", "399"},
        {"604", "224", "643", "707", "756", "748"},
        {"604", "643", "756", "748"},
        {"212", "604", "224", "643", "707", "756", "748"},
    };
    const int i = int(s);
    for (const LogoBanco& logo : logosTBoleto()) {
        if (!*logo.nomes[i])
            continue;
        bool abaixo = false;
        for (const char* c : kAbaixo[i])
            abaixo = abaixo || (c && QLatin1StringView(c) == QLatin1StringView(logo.banco));
        // Needs acrescentarLogos to have run for the same section, because the element is found by
        // name and used at once. Both functions skip the same empty names, which keeps them in
        // step.
        r.element(QString::fromLatin1(logo.nomes[i]))->z = abaixo ? -1 : 1;
    }
}

// Copies the grid under the section's names, patches what differs, adds the logos and then the
// rules, and last sets the logos' z. The patches find elements by their suffixed names, so they
// can't come before the loop, and the rules come after the white boxes that would otherwise cover
// them.
void secaoDaGrade(Report& r, Secao s, double altura)
{
    Band& b = r.addBand(s == Secao::Compensacao ? BandType::Summary : BandType::Detail, nomeBanda(s), altura);
    // Raises the ficha de registro's rows by 4 px: the caption at 37 lands on 33, while the header
    // row stays where it is.
    const double dy = s == Secao::Registro ? -4 : 0;
    for (const CampoGrade& g : kGrade) {
        const QString base = QString::fromLatin1(g.c.nome);
        if (s != Secao::Recibo && em(base, kSoNoRecibo))
            continue;
        if (s == Secao::Registro && (em(base, kSemAvalista) || base == u"txtLinhaDigitavel"))
            continue;
        // Works on a copy, so the shift for one section doesn't alter the shared table for the
        // next.
        Campo c = g.c;
        if (g.linha > 0)
            c.t += dy;
        b.add(caixa(nomeEm(s, base), c));
        // The instructions memo has no row in kGrade and is added right after its caption. With dy
        // it starts at 144 on the receipt and at 140 on the ficha de registro.
        if (base == u"lblInstrucoes")
            b.add(memoInstrucoes(nomeEm(s, u"txtInstrucoes"), 7, 144 + dy, 502, 105, 7));
    }
    switch (s) {
    case Secao::Recibo: {
        // Sits below the last footer line, which ends at 328 + 11 = 339, and inside the band's 367
        // px.
        b.add(linhaDeCorte(QStringLiteral("QRShape1"), 1, 343, 721, 2));
        acrescentarLogos(b, s, 0, 0, 134, 32);
        regrasDaGrade(b, s, {35, 58, 83, 108, 132, 252, 309}, 36, 309);
        break;
    }
    case Secao::Registro: {
        b.add(caixa(QStringLiteral("lblFichaCaixa"), {"", 224, 13, 481, 19, 12, false, 'R', "Ficha de Registro"}));
        for (const char* n : {"txtSacadoNome2", "txtSacadoRuaNumeroComplemento2", "txtSacadoCEPBairroCidadeEstado2"}) {
            Element* e = b.find(QString::fromLatin1(n));
            e->left = 36;
            e->width = 471;
        }
        // Overrides the grid's width of 177 and heights of 23 and 17. With left still at 512, the
        // right edge of these right-aligned texts goes from 689 to 691.
        for (const char* n : {"txtValorDocumento2", "txtDataVencimento2"}) {
            Element* e = b.find(QString::fromLatin1(n));
            e->width = 179;
            e->height = 16;
        }
        b.add(linhaDeCorte(QStringLiteral("QRShape2"), 1, 333, 721, 2));
        acrescentarLogos(b, s, 1, -1, 132, 32);
        regrasDaGrade(b, s, {30, 55, 80, 104, 128, 248, 304}, 31, 304);
        break;
    }
    case Secao::Compensacao: {
        // Sets all four measures of an element already in the band. The name must include the
        // suffix 3, and the element must have come through the loop above.
        auto geometria = [&](const char* n, double l, double t, double w, double h) {
            Element* e = b.find(QString::fromLatin1(n));
            e->left = l, e->top = t, e->width = w, e->height = h;
        };
        geometria("txtLinhaDigitavel3", 225, 16, 481, 19);
        Element* linha = b.find(QStringLiteral("txtLinhaDigitavel3"));
        // Larger and centred here, against 11 pt and right-aligned in the grid.
        linha->font = fonte(12, false);
        linha->alignment = alinhamento('C');
        geometria("txtNomeBanco3", -1, 6, 136, 30);
        geometria("txtCodigoBanco3", 136, 6, 84, 30);
        b.find(QStringLiteral("txtValorDocumento3"))->height = 16;
        b.find(QStringLiteral("txtValorDocumento3"))->width = 179;
        b.find(QStringLiteral("txtDataVencimento3"))->height = 16;
        b.find(QStringLiteral("txtDataVencimento3"))->width = 179;
        // Widens the caption from 54 px; it now ends at 233 + 143 = 376, short of the vertical
        // rule at 381.
        b.find(QStringLiteral("lblQuantidadeMoeda3"))->width = 143;
        b.find(QStringLiteral("lblAutenticacaoMecanica3"))->text = QStringLiteral("Autenticação mecânica - Ficha de Compensação");
        b.find(QStringLiteral("txtNomeCedente3"))->text = QStringLiteral("NOME DO BENEFICIÁRIO");
        b.find(QStringLiteral("lblAgenciaCodigoCedente3"))->text = QStringLiteral("Agência/Código Beneficiário");
        b.find(QStringLiteral("txtAgenciaCodigoCedente3"))->text = QStringLiteral("Agência / Código Beneficiário");
        // Takes the footer space freed by leaving out the receipt's cheque lines (kSoNoRecibo). It
        // runs from 316 to 365, between the bottom rule at 309 and the end of the 378 px band.
        b.add(report::barcodeBars(QStringLiteral("imgCodigoBarras3"), 0, 316, 415, 49));
        acrescentarLogos(b, s, 1, 2, 132, 32);
        regrasDaGrade(b, s, {36, 59, 84, 108, 132, 252, 309}, 37, 309);
        break;
    }
    // The delivery receipt is built by secaoEntrega and isn't passed here; the case is listed so
    // that the switch names every section.
    case Secao::Entrega: break;
    }
    empilharLogos(r, s);
}

// ---- TBoleto: the delivery receipt ------------------------------------------

const Campo kEntrega[] = {
    {"txtNomeBancoEntrega", 3, 15, 137, 16, 9, true, 'C', "txtNomeBanco"},
    {"txtCodigoBancoEntrega", 141, 7, 84, 30, 16, true, 'C', "000-0"},
    {"QRLabel7", 226, 15, 481, 19, 11, false, 'R', "Comprovante de Entrega"},
    {"QRLabel8", 3, 39, 294, 11, 6, false, 'L', "Beneficiário"},
    {"txtNomeCedenteEntrega", 3, 49, 294, 13, 7, false, 'L', "NOME DO BENEFICIARIO"},
    {"QRLabel9", 304, 39, 135, 18, 6, false, 'L', "Agência/Código Beneficiário"},
    {"txtAgenciaCodigoCedenteEntrega", 304, 49, 135, 14, 7, false, 'L', "Agência / Código Cedente"},
    {"QRLabel30", 443, 39, 270, 11, 6, false, 'C', "Motivos de não entrega(para uso da empresa entregadora)"},
    {"QRLabel10", 3, 63, 291, 11, 6, false, 'L', "Pagador"},
    {"txtSacadoNomeEntrega", 3, 71, 291, 13, 7, false, 'L', "NOME DO PAGADOR"},
    {"QRLabel12", 304, 63, 89, 11, 6, false, 'L', "Nosso Número"},
    {"txtNossoNumeroEntrega", 304, 73, 137, 14, 7, false, 'L', "Nosso Número"},
    {"QRLabel31", 445, 63, 67, 11, 6, false, 'L', "(  ) Mudou-se"},
    {"QRLabel32", 445, 78, 67, 11, 6, false, 'L', "(  ) Recusado"},
    {"QRLabel33", 445, 93, 67, 11, 6, false, 'L', "(  ) Desconhecido"},
    {"QRLabel34", 521, 64, 86, 11, 6, false, 'L', "(  ) Ausente"},
    {"QRLabel35", 521, 79, 86, 11, 6, false, 'L', "(  ) Não Procurado"},
    {"QRLabel36", 521, 93, 86, 11, 6, false, 'L', "(  ) Endereço insuficiente"},
    {"QRLabel37", 616, 65, 97, 11, 6, false, 'L', "(  ) Não existe n. indicado"},
    {"QRLabel38", 616, 79, 97, 11, 6, false, 'L', "(  ) Falecido"},
    {"QRLabel39", 616, 93, 97, 11, 6, false, 'L', "(  ) Outros(anotar no verso)"},
    {"QRLabel14", 3, 87, 80, 11, 6, false, 'L', "Vencimento"},
    {"txtDataVencimentoEntrega", 3, 98, 80, 13, 7, false, 'L', "Data Vencimento"},
    {"QRLabel16", 87, 87, 113, 11, 6, false, 'L', "N. do Documento"},
    {"txtNumeroDocumentoEntrega", 87, 98, 113, 13, 7, false, 'L', "Nr. documento"},
    {"QRLabel18", 206, 87, 87, 11, 6, false, 'L', "Espécie Moeda"},
    {"txtEspecieMoedaEntrega", 206, 98, 63, 14, 7, false, 'C', "R$"},
    {"QRLabel19", 304, 87, 134, 11, 6, false, 'L', "Valor do Documento"},
    {"txtValorDocumentoEntrega", 304, 98, 134, 14, 7, false, 'L', "Valor Documento"},
    {"QRLabel22", 3, 112, 130, 11, 6, false, 'L', "Recebi(emos) o bloqueto"},
    {"QRLabel23", 145, 112, 80, 11, 6, false, 'L', "Data"},
    {"QRLabel24", 234, 112, 200, 11, 6, false, 'L', "Assinatura"},
    {"QRLabel25", 442, 112, 80, 11, 6, false, 'L', "Data"},
    {"QRLabel26", 532, 112, 170, 11, 6, false, 'L', "Entregador"},
    {"lblLocalPagamentoEntrega", 3, 137, 613, 11, 6, false, 'L', "Local de Pagamento"},
    {"txtLocalPagamentoEntrega", 3, 148, 613, 13, 7, false, 'L', "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"},
    {"QRLabel28", 619, 136, 86, 11, 6, false, 'L', "Data Processamento"},
    {"txtDataProcessamentoEntrega", 619, 148, 90, 15, 7, false, 'L', "Data processamento"},
};

// Builds its band from kEntrega as it stands, with final names and no offset, then follows the
// grid sections' order: boxes, cut line, logos, rules and the logos' z.
void secaoEntrega(Report& r)
{
    Band& b = r.addBand(BandType::Title, nomeBanda(Secao::Entrega), 187);
    for (const Campo& c : kEntrega)
        b.add(caixa(QString::fromLatin1(c.nome), c));
    b.add(linhaDeCorte(QStringLiteral("QRShape3"), 1, 173, 721, 2));
    acrescentarLogos(b, Secao::Entrega, 3, 3, 136, 32);
    // The two rules of length 441 stop at the vertical at x = 440, which leaves the list of
    // non-delivery reasons on the right as one open area. The frame closes at 160, above the cut
    // line at 173.
    acrescentarRegras(b, Secao::Entrega,
                      {{Linha::Horizontal, 0, 0, 716}, {Linha::Horizontal, 0, 37, 716}, {Linha::Horizontal, 0, 109, 716},
                       {Linha::Horizontal, 0, 134, 716}, {Linha::Horizontal, 0, 160, 716},
                       {Linha::Horizontal, 0, 61, 441}, {Linha::Horizontal, 0, 84, 441},
                       {Linha::Vertical, 0, 0, 161}, {Linha::Vertical, 716, 0, 161}, {Linha::Vertical, 300, 37, 73},
                       {Linha::Vertical, 440, 38, 97}, {Linha::Vertical, 85, 85, 25}, {Linha::Vertical, 203, 85, 25},
                       {Linha::Vertical, 143, 110, 25}, {Linha::Vertical, 232, 110, 25}, {Linha::Vertical, 529, 110, 25},
                       {Linha::Vertical, 617, 134, 26}, {Linha::Vertical, 140, 7, 30}, {Linha::Vertical, 225, 7, 30}});
    empilharLogos(r, Secao::Entrega);
}

// Builds the complete base layout, logos and rules included. The variants rely on that: they
// remove, move and rename elements that must already exist when this returns.
std::unique_ptr<Report> criarTBoleto()
{
    auto r = std::make_unique<Report>();
    r->page.marginsMm = QMarginsF(10, 5, 10, 0);
    r->printIfEmpty = true;
    secaoEntrega(*r);
    secaoDaGrade(*r, Secao::Recibo, 367);
    secaoDaGrade(*r, Secao::Registro, 339);
    secaoDaGrade(*r, Secao::Compensacao, 378);
    return r;
}

// ---- The difference tables --------------------------------------------------

struct Geometria {
    // aplicar looks this name up as written, so it needs the section's suffix. The table inside
    // criarTBoleto104 holds base names instead and passes them through nomeEm itself.
    const char* nome;
    double l, t, w, h; // < -1000: keep
};
// Marks a measure to leave alone. aplicar writes any value greater than this one, so small
// negative positions such as -1 can still be set.
constexpr double kMantem = -10000;

struct Legenda {
    const char* nome;
    const char* texto;
};

// An extra box for one section. Its name is used as written, without nomeEm, so it has to be
// spelled in full, as in txtChaveASBACE2.
struct Acrescimo {
    Secao secao;
    Campo c;
};

// Throws instead of returning null, so a misspelt name in a difference table shows up when the
// layout is first built and not as an element quietly left unchanged.
Element& exigir(Report& r, QStringView nome)
{
    Element* e = r.element(nome.toString());
    if (!e)
        throw std::logic_error("boleto layout: no element " + nome.toString().toStdString());
    return *e;
}

// Searches all the bands, so a name may come from any section, and throws if none of them had it.
void remover(Report& r, std::initializer_list<QString> nomes)
{
    for (const QString& n : nomes) {
        bool feito = false;
        // remove is called before feito is tested, so each band is visited even after a hit; with
        // the operands swapped, the search would stop removing at the first one.
        for (Band& b : r.bands())
            feito = b.remove(n) || feito;
        if (!feito)
            throw std::logic_error("boleto layout: no element " + n.toStdString());
    }
}

// Goes through nomeEm, so irregular spellings are found too: QRLabel1 is removed as lblCIP2 from
// the ficha de registro and as lblCIP3 from the ficha de compensação.
void removerEmTodas(Report& r, QStringView base, std::initializer_list<Secao> secoes)
{
    for (Secao s : secoes)
        remover(r, {nomeEm(s, base)});
}

// Changes only the measures that aren't kMantem. {"txtInstrucoes2", kMantem, 140, kMantem, 96}
// sets top and height and leaves left and width as they were.
void aplicar(Report& r, std::initializer_list<Geometria> g)
{
    for (const Geometria& x : g) {
        Element& e = exigir(r, QString::fromLatin1(x.nome));
        if (x.l > kMantem) e.left = x.l;
        if (x.t > kMantem) e.top = x.t;
        if (x.w > kMantem) e.width = x.w;
        if (x.h > kMantem) e.height = x.h;
    }
}

// The braces choose between the overloads: two strings make a Legenda, a name with four numbers
// makes a Geometria. Font and box keep their values, so a longer caption may also need a geometry
// entry.
void aplicar(Report& r, std::initializer_list<Legenda> l)
{
    for (const Legenda& x : l)
        exigir(r, QString::fromLatin1(x.nome)).text = QString::fromUtf8(x.texto);
}

// Appends to bands that already hold their rules, so among elements of equal z these print last.
void acrescentar(Report& r, std::initializer_list<Acrescimo> a)
{
    for (const Acrescimo& x : a)
        r.band(nomeBanda(x.secao))->add(caixa(QString::fromLatin1(x.c.nome), x.c));
}

// Takes out the logos listed in logosTBoleto from every section. It belongs right after
// criarTBoleto: a logo already removed would make remover throw, and it has to come before new
// logos are added, because criarTBoleto104 reuses names such as imgNomeBanco that the 399 logos
// hold until then.
void removerLogos(Report& r)
{
    for (const LogoBanco& logo : logosTBoleto())
        for (Secao s : kSecoes)
            if (*logo.nomes[int(s)])
                remover(r, {QString::fromLatin1(logo.nomes[int(s)])});
}

void acrescentarLogo(Report& r, Secao s, const char* nome, const QString& banco, double l, double t, double w, double h)
{
    Element e = report::image(QString::fromLatin1(nome), l, t, w, h, logoBanco(banco));
    e.stretch = true;
    // Places the logo above the white name box whatever the order in which the two were added.
    e.z = 1;
    r.band(nomeBanda(s))->add(std::move(e));
}

// The three sections built from kGrade, the receipt among them. The delivery receipt stays out
// because its elements come from another table, and looking up grid names there would throw.
constexpr std::initializer_list<Secao> kFichas = {Secao::Recibo, Secao::Registro, Secao::Compensacao};

// Banestes: its logo in every section and no bank-name text; the ASBACE key
// under the instructions.
std::unique_ptr<Report> criarTBoleto021()
{
    auto r = criarTBoleto();
    removerLogos(*r);
    remover(*r, {QStringLiteral("txtNomeBancoEntrega"), QStringLiteral("txtNomeBanco"), QStringLiteral("txtNomeBanco2"),
                 QStringLiteral("txtNomeBanco3")});
    const QString banestes = QStringLiteral("021");
    acrescentarLogo(*r, Secao::Entrega, "imgNomeBancoEntregaBanestes", banestes, 2, 3, 136, 32);
    acrescentarLogo(*r, Secao::Recibo, "imgNomeBancoBanestes1", banestes, 2, 2, 131, 32);
    acrescentarLogo(*r, Secao::Registro, "imgNomeBancoBanestes2", banestes, 1, 0, 132, 28);
    acrescentarLogo(*r, Secao::Compensacao, "imgNomeBancoBanestes3", banestes, 4, 5, 128, 26);
    // Each key box starts exactly where its shortened memo ends, as set just below: 144 + 96 = 240
    // on the receipt, 140 + 96 = 236 on the ficha de registro and 144 + 95 = 239 on the ficha de
    // compensação. Change the memo's height and the key's top together.
    acrescentar(*r, {{Secao::Recibo, {"txtChaveASBACE1", 5, 240, 504, 12, 6, true, 'L', "CHAVE ASBACE"}},
                     {Secao::Registro, {"txtChaveASBACE2", 5, 236, 504, 12, 6, true, 'L', "CHAVE ASBACE"}},
                     {Secao::Compensacao, {"txtChaveASBACE3", 5, 239, 504, 12, 6, true, 'L', "CHAVE ASBACE"}}});
    aplicar(*r, {{"txtInstrucoes", kMantem, kMantem, kMantem, 96},
                 {"txtInstrucoes2", kMantem, 140, kMantem, 96},
                 {"txtInstrucoes3", kMantem, kMantem, kMantem, 95},
                 {"txtCodigoBanco", 135, 6, kMantem, kMantem},
                 {"lblLocalPagamento", kMantem, kMantem, kMantem, 20}});
    return r;
}

// Caixa: its logo over an empty name box, no CIP box, the typeable line on
// the receipt, Caixa's captions and three service lines under the receipt.
std::unique_ptr<Report> criarTBoleto104()
{
    auto r = criarTBoleto();
    // 23 px more than TBoleto's 367. The service lines fill 343 to 379 and the cut line moves down
    // to 380, which the old height couldn't hold.
    r->band(nomeBanda(Secao::Recibo))->height = 390;
    r->band(nomeBanda(Secao::Compensacao))->height = 380;
    removerLogos(*r);
    const QString caixaEconomica = QStringLiteral("104");
    acrescentarLogo(*r, Secao::Entrega, "imgNomeBancoEntrega", caixaEconomica, 3, 3, 136, 32);
    acrescentarLogo(*r, Secao::Recibo, "imgNomeBanco", caixaEconomica, 1, 2, 134, 32);
    acrescentarLogo(*r, Secao::Registro, "imgNomeBanco2", caixaEconomica, 1, -1, 132, 32);
    acrescentarLogo(*r, Secao::Compensacao, "imgNomeBanco3", caixaEconomica, 1, 2, 132, 32);
    // Only the receipt's elements go, since these names have no suffix; the ficha de compensação
    // keeps txtLinhaDigitavel3.
    remover(*r, {QStringLiteral("txtLinhaDigitavel"), QStringLiteral("lblReciboPagador")});
    for (const char* cip : {"QRLabel1", "txtCIP"})
        removerEmTodas(*r, QString::fromLatin1(cip), kFichas);
    // The receipt's typeable line comes back larger, centred and under a name of its own, so code
    // that fills this layout must address txtLinhaDigitavel4.
    acrescentar(*r, {{Secao::Recibo, {"txtLinhaDigitavel4", 224, 16, 481, 19, 12, false, 'C',
                                      "00000.0000 00000.000000 00000.000000 0 00000000000000"}}});
    aplicar(*r, {{"txtNomeBanco", 0, 10, 136, 19}, {"txtNomeBanco3", 0, 10, 136, 19},
                 {"lblReciboSacado", 581, 1, 125, 19}, {"QRShape1", kMantem, 380, kMantem, kMantem},
                 {"imgCodigoBarras3", 21, 316, 413, 50}});
    Element& recibo = exigir(*r, u"lblReciboSacado");
    // Reduced from 11 pt to go with the box, which was just narrowed from 481 to 125 px.
    recibo.font = fonte(9, false);
    Element servicos = report::memo(QStringLiteral("QRMemo1"), 43, 343, 633, 36,
                                    {QStringLiteral("SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios)"),
                                     QStringLiteral("Para pessoas com deficiência auditiva ou de fala: 0800 726 2492"),
                                     QStringLiteral("Ouvidoria: 0800 725 7474    www.caixa.gov.br")});
    servicos.font = fonte(7, false);
    servicos.alignment = Qt::AlignHCenter | Qt::AlignTop;
    servicos.background = Qt::white;
    r->band(nomeBanda(Secao::Recibo))->add(std::move(servicos));
    for (Secao s : kFichas) {
        const Legenda legendas[] = {
            {"lblLocalPagamento", "Local de Pagamento"},
            {"lblEspecieMoeda", "Espécie Moeda"},
            {"lblQuantidadeMoeda", "Quantidade Moeda "},
            {"lblValorMoeda", "xValor"},
            {"lblValorDescontoAbatimento", "(-) Desconto"},
            {"lblOutrasDeducoes", "(-) Outras Deduções/Abatimentos"},
            {"lblValorMoraMulta", "(+) Mora/Multa/Juros"},
        };
        // nomeEm is needed here even beyond the suffix: the mora caption is lblMoraMulta2 and
        // lblMoraMulta3 on the fichas, and appending a digit to the base name would make exigir
        // throw.
        for (const Legenda& l : legendas)
            exigir(*r, nomeEm(s, QString::fromLatin1(l.nome))).text = QString::fromUtf8(l.texto);
        // Without the CIP box the left of row 3 and 4 closes up.
        const Geometria semCip[] = {
            {"lblDataDocumento", kMantem, kMantem, 103, kMantem}, {"txtDataDocumento", kMantem, kMantem, 100, kMantem},
            {"lblNumeroDocumento", 116, kMantem, kMantem, kMantem}, {"txtNumeroDocumento", 113, kMantem, 115, kMantem},
            {"lblCarteira", 116, kMantem, kMantem, kMantem}, {"txtCarteira", 113, kMantem, 55, kMantem},
            {"lblEspecieMoeda", 172, kMantem, 55, kMantem}, {"txtEspecieMoeda", 172, kMantem, 55, kMantem},
        };
        // Left and width are the only measures applied, so each section keeps its own tops; the
        // same table then serves rows that sit 4 px higher on the ficha de registro.
        for (const Geometria& g : semCip) {
            Element& e = exigir(*r, nomeEm(s, QString::fromLatin1(g.nome)));
            if (g.l > kMantem) e.left = g.l;
            if (g.w > kMantem) e.width = g.w;
        }
        Element& memo = exigir(*r, nomeEm(s, u"txtInstrucoes"));
        memo.font = fonte(6, false);
        memo.width = 500;
        // The rules of the closed-up boxes.
        for (Element& e : r->band(nomeBanda(s))->elements) {
            // Rules carry running numbers and no meaningful names, so the ones to change are
            // picked by kind and x. The values compared must stay equal to those written in
            // regrasDaGrade.
            if (!e.name.startsWith(u"regra") || e.shape != report::ShapeKind::VerticalLine)
                continue;
            // Lines the rules up with the boxes moved above. At 110 the rule falls between the
            // date caption, ending at 2 + 103 = 105, and the number caption at 116; at 168 it
            // meets the end of the carteira box, 113 + 55, before the currency box at 172.
            if (e.left == 125)
                e.left = 110;
            else if (e.left == 180)
                e.left = 168;
        }
        Band& b = *r->band(nomeBanda(s));
        // Drops the rule at x = 96, which was the left edge of the CIP box, so the bank-use box
        // now reaches to the rule at 110.
        for (size_t i = 0; i < b.elements.size(); ++i)
            if (b.elements[i].name.startsWith(u"regra") && b.elements[i].left == 96 &&
                b.elements[i].shape == report::ShapeKind::VerticalLine) {
                // Erasing shifts the elements after it and invalidates iterators, hence the index
                // loop and the immediate exit. Each grid section has just one vertical at 96, so
                // one removal is enough.
                b.elements.erase(b.elements.begin() + qsizetype(i));
                break;
            }
    }
    return r;
}

// HSBC without registration: the older wording, the instalment box beside
// the due date, two address lines of the beneficiary on the receipt, no
// typeable line on the receipt and no CIP; the HSBC and Banco Real logos.
std::unique_ptr<Report> criarTBoletoSemRegistro()
{
    auto r = criarTBoleto();
    // 21 px more is enough although the rows move by 30: the cut line goes from 343 to 373, still
    // inside the band.
    r->band(nomeBanda(Secao::Recibo))->height = 388;
    for (const LogoBanco& logo : logosTBoleto()) {
        const QLatin1StringView banco(logo.banco);
        // Keeps these two banks' logos as criarTBoleto placed them, with their z; the others are
        // removed from each section where they have a name.
        if (banco == "399" || banco == "356")
            continue;
        for (Secao s : kSecoes)
            if (*logo.nomes[int(s)])
                remover(*r, {QString::fromLatin1(logo.nomes[int(s)])});
    }
    remover(*r, {QStringLiteral("txtLinhaDigitavel"), QStringLiteral("lblReciboPagador")});
    for (const char* n : {"QRLabel1", "txtCIP", "txtEnderecoCedente"})
        removerEmTodas(*r, QString::fromLatin1(n), kFichas);
    // The receipt's rows from the document date down sit 30 px lower.
    for (Element& e : r->band(nomeBanda(Secao::Recibo))->elements) {
        // 83 is the receipt's rule above the document date. Rules, boxes and the cut line from
        // there down move; a vertical crossing it is lengthened instead, so the side edge from 36
        // to 309 now ends at 339, where the bottom rule has gone. This must run before the address
        // lines at 86 and 100 are added, because those are already given in final positions.
        if (e.top >= 83)
            e.top += 30;
        else if (e.kind == report::ElementKind::Shape && e.top + e.height > 83) // verticals into the lower rows grow
            e.height += 30;
    }
    for (Secao s : kFichas) {
        const Legenda legendas[] = {
            {"lblNomeCedente", "Cedente"},
            {"lblAgenciaCodigoCedente", "Agência/Código Cedente"},
            {"lblSacado", "Sacado"},
            {"lblSacadoCPFCGC", "CPF/CNPJ do Sacado"},
            {"lblDataDocumento", "Data de Emissão"},
            {"lblLocalPagamento", "Local de Pagamento (Pagar preferencialmente em agência do HSBC)"},
            {"lblInstrucoes", "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do cedente.)"},
        };
        for (const Legenda& l : legendas)
            exigir(*r, nomeEm(s, QString::fromLatin1(l.nome))).text = QString::fromUtf8(l.texto);
        Element& venc = exigir(*r, nomeEm(s, u"lblDataVencimento"));
        // Moves the due date to the right of the new separator at x = 603, leaving the space from
        // 516 to 597 for the instalment box.
        venc.left = 608;
        venc.width = 53;
        Element& data = exigir(*r, nomeEm(s, u"txtDataVencimento"));
        data.left = 615;
        data.width = 98;
        data.alignment = alinhamento('C');
        Element& nome = exigir(*r, nomeEm(s, u"txtNomeCedente"));
        nome.left = s == Secao::Compensacao ? 6 : 8;
        nome.width = 502;
        // Measured from the section's own caption, so the name stays 8 px below it: 63 gives 71 on
        // the receipt, and 59 gives 67 on the ficha de registro.
        nome.top = exigir(*r, nomeEm(s, u"lblNomeCedente")).top + 8;
        // Top of the first row in each section. The 22 px separator added below starts here and
        // ends exactly on the next horizontal rule: 36 + 22 = 58 on the receipt, 33 + 22 = 55 on
        // the ficha de registro and 37 + 22 = 59 on the ficha de compensação.
        const double topo = s == Secao::Registro ? 33 : s == Secao::Compensacao ? 37 : 36;
        Band& b = *r->band(nomeBanda(s));
        b.add(caixa(nomeEm(s, u"lblParcela"), {"", 516, topo, 53, 11, 6, false, 'L', "Parcela"}));
        const double altura = s == Secao::Registro ? 18 : s == Secao::Compensacao ? 16 : 17;
        b.add(caixa(nomeEm(s, u"txtParcela"), {"", 519, topo + 10, 78, altura, 9, true, 'C', "Parcela"}));
        // The ending _parcela keeps this name apart from the numbered rules of the same band.
        b.add(report::shape(QStringLiteral("regra%1_parcela").arg(nomeBanda(s)), 603, topo, 1, 22,
                            report::ShapeKind::VerticalLine));
    }
    // These captions occur in a single section, so they are set by their final names outside the
    // loop.
    aplicar(*r, {{"QRLabel8", "Cedente"}, {"QRLabel9", "Agência/Código Cedente"}, {"QRLabel10", "Sacado"},
                 {"lblReciboSacado", "Recibo do Sacado"}, {"lblRecebidoComChequeC", "banco sacado."}});
    aplicar(*r, {{"lblReciboSacado", 406, 14, 296, 19}});
    exigir(*r, u"lblReciboSacado").font = fonte(12, false);
    // Fills the strip opened by the 30 px shift with the beneficiary's address and the bank-use
    // caption, and puts the collection notice left of the narrowed receipt title.
    acrescentar(*r, {{Secao::Recibo, {"QRLabel5", 225, 14, 285, 19, 12, false, 'R', "CNR - COBRANÇA NÃO REGISTRADA"}},
                     {Secao::Recibo, {"txtCedenteRuaNumeroComplementoBairro", 8, 86, 475, 15, 8, false, 'L', "RUA / NÚMERO / COMPLEMENTO / BAIRRO"}},
                     {Secao::Recibo, {"txtCedenteCEPEstado", 8, 100, 475, 15, 8, false, 'L', "CEP / ESTADO"}},
                     {Secao::Recibo, {"lbUsoBanco", 516, 86, 190, 13, 6, false, 'L', "Para Uso do Banco"}}});
    return r;
}

} // namespace

// These names identify the bands in Report::band and are also part of each rule's name. The empty
// result is reached only by a value outside the enum.
QString nomeBanda(Secao s)
{
    switch (s) {
    case Secao::Entrega: return QStringLiteral("QRBandComprovanteEntrega");
    case Secao::Recibo: return QStringLiteral("QRSubDetail1");
    case Secao::Registro: return QStringLiteral("QRFichaRegistro");
    case Secao::Compensacao: return QStringLiteral("bandDetalhe");
    }
    return {};
}

// Turns a grid base name into the section's own: txtCarteira stays as it is on the receipt and
// becomes txtCarteira3 on the ficha de compensação. The result isn't checked against the report; a
// name that doesn't exist there fails later, in the lookup.
QString nomeEm(Secao s, QStringView base)
{
    struct Grafia {
        Secao secao;
        const char16_t* base;
        const char16_t* nome;
    };
    // Spellings that don't follow the suffix rule, tried first. Each holds for one section only:
    // txtCIP is txtCip2 on the ficha de registro but takes the regular txtCIP3 on the ficha de
    // compensação.
    static const Grafia kGrafias[] = {
        {Secao::Registro, u"txtCIP", u"txtCip2"},
        {Secao::Registro, u"lblValorMoraMulta", u"lblMoraMulta2"},
        {Secao::Compensacao, u"lblValorMoraMulta", u"lblMoraMulta3"},
        {Secao::Registro, u"QRLabel1", u"lblCIP2"},
        {Secao::Compensacao, u"QRLabel1", u"lblCIP3"},
    };
    for (const Grafia& g : kGrafias)
        if (g.secao == s && base == QStringView(g.base))
            return QString::fromUtf16(g.nome);
    switch (s) {
    case Secao::Recibo: return base.toString();
    case Secao::Registro: return base.toString() + u'2';
    case Secao::Compensacao: return base.toString() + u'3';
    case Secao::Entrega: return base.toString() + QStringLiteral("Entrega");
    }
    return base.toString();
}

// Bank 399 gets its own layout only when CobrancaRegistrada is 0; with any other value it falls
// through to the plain TBoleto, as do banks without a variant.
Layout escolherLayout(const TblTitulo& titulo)
{
    const QString& banco = titulo.Cedente.ContaBancaria.Banco.Codigo();
    if (banco == u"399" && titulo.CobrancaRegistrada == 0)
        return Layout::TBoletoSemRegistro;
    if (banco == u"104")
        return Layout::TBoleto104;
    if (banco == u"021")
        return Layout::TBoleto021;
    return Layout::TBoleto;
}

QString nomeLayout(Layout layout)
{
    switch (layout) {
    case Layout::TBoleto: return QStringLiteral("TBoleto");
    case Layout::TBoleto021: return QStringLiteral("TBoleto021");
    case Layout::TBoleto104: return QStringLiteral("TBoleto104");
    case Layout::TBoletoSemRegistro: return QStringLiteral("TBoletoSemRegistro");
    }
    return {};
}

// Each layout is built from its tables once; a boleto gets a copy (its
// fonts, texts and pictures are shared until the filler changes them), which
// costs a fraction of building it again.
std::unique_ptr<Report> criarLayout(Layout layout)
{
    static QMutex trava;
    // Indexed by the layout's numeric value, so a new Layout needs a larger array as well as a
    // case in the switch.
    static std::unique_ptr<Report> modelos[4];
    // Held until the function returns, covering both the building and the copying, so that two
    // threads can't build the same model at once.
    QMutexLocker guarda(&trava);
    std::unique_ptr<Report>& modelo = modelos[int(layout)];
    // If a builder throws, the model stays null and the next call tries to build it again.
    if (!modelo) {
        switch (layout) {
        case Layout::TBoleto: modelo = criarTBoleto(); break;
        case Layout::TBoleto021: modelo = criarTBoleto021(); break;
        case Layout::TBoleto104: modelo = criarTBoleto104(); break;
        case Layout::TBoletoSemRegistro: modelo = criarTBoletoSemRegistro(); break;
        }
    }
    // Copied member by member: any further Report property that a builder starts to set has to be
    // copied here too, or callers won't receive it. The model itself is never handed out.
    auto copia = std::make_unique<Report>();
    copia->page = modelo->page;
    copia->title = modelo->title;
    copia->printIfEmpty = modelo->printIfEmpty;
    copia->bands() = modelo->bands();
    return copia;
}

const std::vector<LogoBanco>& logosTBoleto()
{
    // The names are stored whole because they follow no single rule: compare imgNomeBanco03,
    // imgNomebancoFibra2 and imgNomeBancoUY32. They must match the lookups letter for letter. The
    // position of each name is its section's numeric value, and a bank without a logo in a section
    // keeps an empty string there, so the later names don't slide into the wrong column.
    static const std::vector<LogoBanco> kLogos = {
        {"399", {"imgNomeBancoEntrega", "imgNomeBanco", "imgNomeBanco2", "imgNomeBanco03"}},
        {"356", {"imgNomeBancoEntregaReal", "imgNomeBancoReal", "imgNomeBancoReal2", "imgNomeBancoReal3"}},
        {"341", {"imgNomeBancoEntregaItau", "imgNomeBancoItau", "imgNomeBancoItau2", "imgNomeBancoItau3"}},
        {"033", {"imgNomeBancoEntregaSantander", "imgNomeBancoSantander", "imgNomeBancoSantander2", "imgNomeBancoSantander3"}},
        {"748", {"imgNomeBancoEntregaSicredi", "imgNomeBancoSicredi", "imgNomeBancoSicredi2", "imgNomeBancoSicredi3"}},
        {"756", {"imgNomeBancoEntregaSicoob", "imgNomeBancoSicoob", "imgNomeBancoSicoob2", "imgNomeBancoSicoob3"}},
        {"653", {"imgNomeBancoEntregaVoiter", "imgNomeBancoVoiter", "imgNomeBancoVoiter2", "imgNomeBancoVoiter3"}},
        {"246", {"imgNomeBancoEntregaABC", "imgNomeBancoABC", "imgNomeBancoABC2", "imgNomeBancoABC3"}},
        {"212", {"imgNomeBancoEntregaOriginal", "imgNomeBancoOriginal", "imgNomeBancoOriginal2", "imgNomeBancoOriginal3"}},
        {"707", {"", "imgNomeBancoDaycoval1", "imgNomeBancoDaycoval2", "imgNomeBancoDaycoval3"}},
        {"224", {"", "imgNomeBancoFibra1", "imgNomebancoFibra2", "imgNomeBancoFibra3"}},
        {"643", {"imgNomeBancoEntregaPine", "imgNomeBancoPine1", "imgNomeBancoPine2", "imgNomeBancoPine3"}},
        {"329", {"imgNomeBancoEntregaQI", "imgNomeBancoQI", "imgNomeBancoQI2", "imgNomeBancoQI3"}},
        {"604", {"imgNomeBancoEntregaIndustrial", "imgNomeBancoIndustrial", "imgNomeBancoIndustrial2", "imgNomeBancoIndustrial3"}},
        {"457", {"imgNomeBancoEntregaUY3", "imgNomeBancoUY3", "imgNomeBancoUY32", "imgNomeBancoUY33"}},
        {"094", {"imgNomeBancoEntregaFinaxis", "imgNomeBancoFinaxis", "imgNomeBancoFinaxis2", "imgNomeBancoFinaxis3"}},
    };
    return kLogos;
}

} // namespace kf::boleto::saida
