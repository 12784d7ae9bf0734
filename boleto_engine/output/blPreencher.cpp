// The fillers of the four layouts (see the header for the decisions).
#include "boleto_engine/output/blPreencher.h"

#include "boleto_engine/blCobranca.h"
#include "boleto_engine/blDigitos.h"
#include "boleto_engine/blSaida.h"
#include "boleto_engine/output/blLogos.h"

#include <QHash>
#include <QLocale>
#include <stdexcept>

namespace kf::boleto::saida {

using report::Element;
using report::Report;

namespace {

// The report's elements by name, indexed once (a filling looks up some 300
// names among a thousand elements); a name the layout lacks is a fault of
// the layout tables, not of the title. The filling adds no element, so the
// pointers stay valid.
class Folha {
public:
    // Two passes over the bands: the first sums the element counts so the hash is reserved once,
    // the second stores a pointer per name. QHash::insert replaces, so if two elements share a
    // name the one from the later band is the one found.
    explicit Folha(Report& r) : r_(r)
    {
        qsizetype n = 0;
        for (const report::Band& b : r.bands())
            n += qsizetype(b.elements.size());
        porNome_.reserve(n);
        for (report::Band& b : r.bands())
            for (Element& e : b.elements)
                porNome_.insert(e.name, &e);
    }
    // Tries the exact name in the hash, then the report's own lookup, and throws std::logic_error
    // when both fail. The returned reference is therefore bound to a real element, and callers can
    // chain .text, .image or .z without a check.
    Element& operator()(const QString& nome)
    {
        Element* e = porNome_.value(nome);
        if (!e)
            e = r_.element(nome); // the report's own lookup ignores case
        if (!e)
            throw std::logic_error("boleto layout: no element " + nome.toStdString());
        return *e;
    }
    // Takes the name as spelled in the payer's receipt and lets nomeEm turn it into the section's
    // own, so one base such as txtCarteira serves several sections. Elements outside that scheme
    // go through the overload above with their full name.
    Element& operator()(Secao s, QStringView base) { return (*this)(nomeEm(s, base)); }
    void texto(Secao s, QStringView base, const QString& valor) { (*this)(s, base).text = valor; }
    // Replaces the whole list in `lines`, a field separate from the `text` that texto() sets; the
    // instruction box is filled this way.
    void linhas(Secao s, QStringView base, const QStringList& valor) { (*this)(s, base).lines = valor; }
    bool tem(const QString& nome) { return r_.element(nome) != nullptr; }
    Report& report() { return r_; }

private:
    Report& r_;
    QHash<QString, Element*> porNome_;
};

// Codes are compared as strings throughout, so leading zeros count: "033" matches a rule and "33"
// would not.
QString banco(const TblTitulo& t) { return t.Cedente.ContaBancaria.Banco.Codigo(); }
// A second code that refines the bank's rules, as with 237 and correspondent 707; both must be
// looked at where they combine.
QString correspondente(const TblTitulo& t) { return t.Cedente.ContaBancaria.BancoCorrespondente; }

// Works on its own copy of the font, so family, weight and the rest stay as the layout table set
// them and only the size changes.
QFont comTamanho(QFont f, double pt)
{
    f.setPointSizeF(pt);
    return f;
}

// The five texts the bank may rewrite, and the instruction lines.
struct Trabalho {
    // especie and uso start empty and get a value only if FormatarBoletoDe supplies one; the first
    // three hold defaults before that call.
    QString agencia, nossoNumero, carteira, especie, uso;
    QStringList instrucoes;
};

// Composes the default texts, then hands them to the bank's formatting. The instructions stay
// empty here because their order differs between fillers. With agency 1234 and code 56789 the
// agency text is "1234/56789"; with agenciaSemCodigo set it is the code alone, "56789".
Trabalho textosIniciais(const TblTitulo& t, bool agenciaSemCodigo, bool digito)
{
    Trabalho w;
    w.agencia = agenciaSemCodigo ? t.Cedente.CodigoCedente
                                 : t.Cedente.ContaBancaria.CodigoAgencia + u'/' + t.Cedente.CodigoCedente;
    w.nossoNumero = t.NossoNumero;
    // The check digit needs both the filler's consent and ImprimirDigitoBoleto equal to 1: number
    // 12345 with digit 7 becomes "12345-7".
    if (digito && t.Cedente.ContaBancaria.ImprimirDigitoBoleto == 1)
        w.nossoNumero += u'-' + t.DigitoNossoNumero();
    w.carteira = t.Carteira;
    // Must come after the defaults are set, since the bank's rules start from them and may replace
    // them.
    FormatarBoletoDe(t, w.agencia, w.nossoNumero, w.carteira, w.especie, w.uso);
    return w;
}

// The lines built from the title's amounts and dates, each when set.
QStringList linhasPadrao(const TblTitulo& t)
{
    // Returns an empty list unless the title asks for these lines with the value 1. The order is
    // fixed: protest, rebate, discount, interest. Amounts are tested for being non-zero, not
    // positive, so a negative one also yields a line.
    QStringList l;
    if (t.GeraObsevacaoPadraoVariaveis != 1)
        return l;
    if (t.DataProtesto.isValid())
        l << QStringLiteral("Protestar em ") + dataBoleto(t.DataProtesto);
    // This line always names a date, falling back to the due date when no rebate date is valid.
    // The discount and interest lines below instead drop the date phrase.
    if (t.ValorAbatimento.raw() != 0)
        l << QStringLiteral("Conceder abatimento de ") + reaisBoleto(t.ValorAbatimento) +
                QStringLiteral(" para pagamento até ") +
                dataBoleto(t.DataAbatimento.isValid() ? t.DataAbatimento : t.DataVencimento);
    // For 1234.50 without a valid date the line is "Conceder desconto de R$ 1.234,50"; a valid
    // date adds the "para pagamento até" part.
    if (t.ValorDesconto.raw() != 0) {
        QString s = QStringLiteral("Conceder desconto de ") + reaisBoleto(t.ValorDesconto);
        if (t.DataDesconto.isValid())
            s += QStringLiteral(" para pagamento até ") + dataBoleto(t.DataDesconto);
        l << s;
    }
    if (t.ValorMoraJuros.raw() != 0) {
        QString s = QStringLiteral("Cobrar juros de ") + reaisBoleto(t.ValorMoraJuros) + QStringLiteral(" por dia de atraso");
        if (t.DataMoraJuros.isValid())
            s += QStringLiteral(" para pagamento a partir de ") + dataBoleto(t.DataMoraJuros);
        l << s;
    }
    return l;
}

// Correspondent bank 320: the fiduciary assignment (`comAviso` adds its
// first line, which the unregistered layout does not print).
QStringList linhasCessao(const TblTitulo& t, bool comAviso)
{
    // With another correspondent the list is empty, so callers can append the result without
    // testing the bank themselves.
    if (correspondente(t) != u"320")
        return {};
    const TblCedente& c = t.Cedente;
    const TblEndereco& e = c.Endereco;
    QStringList l;
    // With the notice the result has three lines, without it two: name with CNPJ, then the
    // address.
    if (comAviso)
        l << QStringLiteral("Titulo cedido fiduciariamente, não pagar diretamente a ") + c.RazaoSocial;
    l << c.RazaoSocial + QStringLiteral(" CNPJ: ") + c.NumeroCPFCGC;
    l << e.Rua + QStringLiteral(", ") + e.Numero + QStringLiteral(" - ") + e.CEP() + u' ' + e.Bairro + u' ' + e.Cidade +
            u' ' + e.Estado();
    return l;
}

// Shared by three fillers; PrepararBoletoSemRegistro builds its own title, without the leading
// blank and with a dash after the document number.
QString tituloRelatorio(const TblTitulo& t)
{
    return QStringLiteral(" Cobrança - ") + t.NumeroDocumento + QStringLiteral("  ") +
        t.Cedente.ContaBancaria.Banco.Nome() + QStringLiteral(" - Sacado: ") + t.Sacado.Nome;
}

// The upper-casing is applied to the joined line, so the complement is covered along with the
// street.
QString enderecoSacado1(const TblTitulo& t)
{
    const TblEndereco& e = t.Sacado.Endereco;
    return maiusculas(e.Rua + QStringLiteral(", ") + e.Numero + QStringLiteral("   ") + e.Complemento);
}

// The CEP passes through a mask that puts a hyphen after the fifth digit; district, city and state
// follow, four blanks apart.
QString enderecoSacado2(const TblTitulo& t)
{
    const TblEndereco& e = t.Sacado.Endereco;
    return maiusculas(FormatarMascara(u"00000-000;0; ", e.CEP()) + QStringLiteral("    ") + e.Bairro +
                      QStringLiteral("    ") + e.Cidade + QStringLiteral("    ") + e.Estado());
}

// Zero and negative amounts give an empty string, which leaves the box blank instead of printing
// "0,00"; 12.50 gives "12,50".
QString valorSePositivo(const TblMoeda& m) { return m.raw() > 0 ? valorBoleto(m) : QString(); }

// The beneficiary's name line: Daycoval's name after it for correspondent
// 707 (where `daycoval`), the unformatted CNPJ for 637 (where `cnpj637`)
// or always (where `cnpjSempre`).
QString nomeCedente(const TblTitulo& t, bool daycoval, bool cnpj637, bool cnpjSempre)
{
    // The 707 case returns first, so a name that gets that suffix never also gets the CNPJ, even
    // with cnpjSempre set.
    const QString nome = maiusculas(t.Cedente.Nome);
    if (daycoval && correspondente(t) == u"707")
        return nome + QStringLiteral(" / BANCO DAYCOVAL S.A");
    // An empty CPF/CNPJ number leaves the name alone, so the "CNPJ: " label is not printed without
    // a value.
    const bool cnpj = cnpjSempre || (cnpj637 && correspondente(t) == u"637");
    if (cnpj && !t.Cedente.NumeroCPFCGC.isEmpty())
        return nome + QStringLiteral("      CNPJ: ") + t.Cedente.NumeroCPFCGC;
    return nome;
}

// The one-line beneficiary address beside the name, or the name alone one
// line lower.
void enderecoCedente(Folha& f, Secao s, const QString& endereco)
{
    // Vertical positions in one section: the first three apply with an address line, the two
    // ending in Sem without one.
    struct Topos {
        double rotulo, nome, endereco, rotuloSem, nomeSem;
    };
    // In the receipt with an address, the label is at 63, the name at 61 and the address at 74;
    // without one, the label moves up to 61 and the name down to 71. Any section other than Recibo
    // and Registro takes the last row.
    const Topos t = s == Secao::Recibo     ? Topos{63, 61, 74, 61, 71}
                  : s == Secao::Registro ? Topos{61, 59, 72, 59, 68}
                                         : Topos{65, 63, 76, 61, 72};
    Element& rotulo = f(s, u"lblNomeCedente");
    Element& nome = f(s, u"txtNomeCedente");
    Element& linha = f(s, u"txtEnderecoCedente");
    linha.top = t.endereco;
    // With an address the name stands to the right of its label (left 48) and leaves the lower
    // line to the address. Without one it starts at the box's edge (left 8) under the label, and
    // the unused address element is hidden and sent behind, as its background is opaque.
    if (!endereco.isEmpty()) {
        linha.text = endereco;
        linha.visible = true;
        nome.left = 48;
        nome.top = t.nome;
        rotulo.top = t.rotulo;
    } else {
        linha.text.clear();
        linha.visible = false;
        linha.z = kFundo;
        nome.left = 8;
        nome.top = t.nomeSem;
        rotulo.top = t.rotuloSem;
    }
}

// Without a guarantor the label is emptied together with the values, so no heading stands over a
// blank. The fillers call this for the receipt and the ficha de compensação, not for the
// registration ficha.
void avalista(Folha& f, Secao s, const TblTitulo& t)
{
    if (!t.SacadoAvalista.Nome.isEmpty()) {
        f.texto(s, u"txtSacadoAvalistaNome", maiusculas(t.SacadoAvalista.Nome));
        f.texto(s, u"txtSacadoAvalistaCPFCGC", inscricao(t.SacadoAvalista));
    } else {
        f.texto(s, u"lblSacadoAvalista", {});
        f.texto(s, u"txtSacadoAvalistaNome", {});
        f.texto(s, u"txtSacadoAvalistaCPFCGC", {});
    }
}

// Sets the flag both ways, so a section switched off by an earlier filling comes back on. The band
// is dereferenced unchecked: the layout must contain it.
void habilitar(Folha& f, Secao s, bool sim) { f.report().band(nomeBanda(s))->enabled = sim; }

// ---- The standard layout's bank rules --------------------------------------

enum class NomeBanco { Mantem, Vazio, Fonte8, Fonte10 };
// One row says how a group of banks treats the name box and logo: whether a picture is loaded,
// whether the name is kept, emptied or resized, and whether the logo goes to the top in whichever
// section is filled. Rows are tried in order and the first match wins.
struct RegraBanco {
    const char* bancos; // codes separated by blanks; empty: any other bank
    bool logo;
    NomeBanco nome;
    bool topo;
};
// Bank 212: brought to the top in the delivery receipt and the ficha de
// compensação (see the header); under the name box elsewhere it shows
// through the emptied box only where the box lies below it.
const RegraBanco kRegrasBanco[] = {
    {"399 356", true, NomeBanco::Mantem, false},
    {"033 246 212", true, NomeBanco::Vazio, false},
    {"341 653", true, NomeBanco::Vazio, false},
    {"748 756", true, NomeBanco::Vazio, true},
    {"707 224", true, NomeBanco::Vazio, true},
    {"643 329 604 457 094", true, NomeBanco::Vazio, true},
    {"004", false, NomeBanco::Fonte8, false},
    {"", false, NomeBanco::Fonte10, false},
};

const RegraBanco& regraDoBanco(const QString& codigo)
{
    // Code 246 stops at the row "033 246 212"; a code in no list reaches the row with the empty
    // list. That row needs the isEmpty test, because splitting an empty string gives one empty
    // entry, which no real code equals.
    for (const RegraBanco& r : kRegrasBanco) {
        const QString lista = QString::fromLatin1(r.bancos);
        if (lista.isEmpty() || lista.split(u' ').contains(codigo))
            return r;
    }
    // Reached only if the table no longer holds a row with an empty list; it then still yields the
    // last row.
    return kRegrasBanco[std::size(kRegrasBanco) - 1];
}

// First clears the section's logo elements, then gives a picture only to the one belonging to the
// title's bank, and last applies the name-box rule and the stacking. Used by the standard layout
// alone, since the element names come from logosTBoleto().
void caixaDoBanco(Folha& f, Secao s, const TblTitulo& t)
{
    const QString codigo = banco(t);
    Element& nome = f(s, u"txtNomeBanco");
    nome.text = t.Cedente.ContaBancaria.Banco.Nome();
    // The section's value is the index into LogoBanco::nomes, so the order of Secao and of that
    // array must stay the same.
    const int i = int(s);
    Element* proprio = nullptr;
    for (const LogoBanco& logo : logosTBoleto()) {
        // An empty name marks a section without an element for this bank; looking it up would
        // throw.
        if (!*logo.nomes[i])
            continue;
        Element& e = f(QString::fromLatin1(logo.nomes[i]));
        // Cleared before the match is tested, so a logo from the layout or an earlier filling
        // cannot print for another bank.
        e.image = QImage();
        if (codigo == QLatin1StringView(logo.banco))
            proprio = &e;
    }
    const RegraBanco& regra = regraDoBanco(codigo);
    // Needs both the rule's consent and an element in this section; otherwise the pictures stay
    // null.
    if (regra.logo && proprio)
        proprio->image = logoBanco(codigo);
    switch (regra.nome) {
    case NomeBanco::Mantem: break;
    case NomeBanco::Vazio: nome.text.clear(); break;
    case NomeBanco::Fonte8: nome.font = comTamanho(nome.font, 8); break;
    case NomeBanco::Fonte10: nome.font = comTamanho(nome.font, 10); break;
    }
    // The row for 212 has topo false, so these two sections are raised here; in the other two its
    // logo keeps the z of the layout table.
    const bool topo212 = codigo == u"212" && (s == Secao::Entrega || s == Secao::Compensacao);
    if (proprio && (regra.topo || topo212))
        proprio->z = kTopo;
}

// Fixed captions come first; the general one at the end inserts the bank's name. Bank 237 gets the
// bare caption only with correspondent 229 or 707, and with another it falls through to the
// general text.
QString legendaLocal(const TblTitulo& t)
{
    const QString b = banco(t);
    const QString c = correspondente(t);
    if (b == u"341")
        return QStringLiteral("Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)");
    if (b == u"399")
        return QStringLiteral("Local de Pagamento (Pagar preferencialmente em agência do HSBC)");
    if (b == u"409")
        return QStringLiteral("Local de Pagamento:   Até o vencimento pagável em qualquer Banco.");
    if (b == u"001" || b == u"329" || (b == u"237" && (c == u"229" || c == u"707")))
        return QStringLiteral("Local de Pagamento");
    return QStringLiteral("Local de Pagamento (Pagável preferencialmente em qualquer Agência ") +
        t.Cedente.ContaBancaria.Banco.Nome() + u')';
}

// Correspondents are tested before the bank alone: 237 with 229 prints "237-2" and with 707
// "237-4", while 237 with another correspondent gets the digit from Banco.Digito().
QString codigoDoBanco(const TblTitulo& t)
{
    const QString b = banco(t);
    const QString c = correspondente(t);
    if (b == u"237" && c == u"229")
        return QStringLiteral("237-2");
    if (b == u"237" && c == u"707")
        return QStringLiteral("237-4");
    struct Fixo {
        const char16_t* banco;
        const char16_t* texto;
    };
    // For these banks the printed text is fixed and Banco.Digito() is not consulted.
    static const Fixo kFixos[] = {{u"094", u"094-1"}, {u"748", u"748-X"}, {u"329", u"329-8"}};
    for (const Fixo& x : kFixos)
        if (b == QStringView(x.banco))
            return QString::fromUtf16(x.texto);
    return b + u'-' + t.Cedente.ContaBancaria.Banco.Digito();
}

// Code and digit without the exceptions of codigoDoBanco, for the three layouts that serve one
// bank each.
QString codigoSimples(const TblTitulo& t) { return banco(t) + u'-' + t.Cedente.ContaBancaria.Banco.Digito(); }

// Only an exact "S" names the drawer or guarantor; an empty value or a lower-case "s" gives the
// beneficiary's text.
QString legendaInstrucoes(const TblTitulo& t)
{
    return t.Cedente.ContaBancaria.BoletoResponsabilidade == u"S"
        ? QStringLiteral("Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do Sacador/Avalista.)")
        : QStringLiteral("Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do beneficiário.)");
}

// ---- What the four layouts print alike ---------------------------------------

// How a layout fills the fields every section of it has.
struct Perfil {
    // Read in comuns to recognise TBoleto021, which shares the smaller payment-place font with the
    // standard layout.
    Layout layout;
    bool regrasDoBanco = false;   // TBoleto: the per-bank rules
    // When false, the registration ficha still prints it: comuns overrides this switch and cnpj637
    // there.
    bool daycovalEmTodas = true;  // " / BANCO DAYCOVAL S.A" in every section
    bool cnpj637 = true;          // the CNPJ for correspondent 637 (not on the delivery receipt)
    bool cnpjSempre = false;      // the CNPJ whenever there is one (not on the delivery receipt)
    // When false, txtCIP is not even looked up, so a layout without that element does not make
    // Folha throw.
    bool cip = true;
    bool semRegistro = false;     // TBoletoSemRegistro's empty boxes
};

// Fills the delivery receipt, which has fewer fields than the other sections and so does not go
// through comuns. Layouts without bank rules must set their own bank-name box and payment-place
// caption afterwards if they want them changed.
void entrega(Folha& f, const TblTitulo& t, const Trabalho& w, const Perfil& p)
{
    const Secao s = Secao::Entrega;
    // Returns with the band disabled and its elements untouched; fillers that add to this section
    // repeat the same test.
    if (t.ImprimeComprovanteEntrega == aNao) {
        habilitar(f, s, false);
        return;
    }
    habilitar(f, s, true);
    const bool b399 = banco(t) == u"399";
    if (p.regrasDoBanco) {
        caixaDoBanco(f, s, t);
        f.texto(s, u"lblLocalPagamento", legendaLocal(t));
        f.texto(s, u"txtCodigoBanco", codigoDoBanco(t));
    } else {
        f.texto(s, u"txtCodigoBanco", codigoSimples(t));
    }
    f.texto(s, u"txtLocalPagamento", banco(t) == u"409" ? t.LocalPagamento : maiusculas(t.LocalPagamento));
    f.texto(s, u"txtDataVencimento", dataBoleto(t.DataVencimento));
    // Both CNPJ switches are passed as false, so this section shows the name without it whatever
    // the profile says.
    f.texto(s, u"txtNomeCedente", nomeCedente(t, p.daycovalEmTodas, false, false));
    f.texto(s, u"txtAgenciaCodigoCedente", w.agencia);
    f.texto(s, u"txtNumeroDocumento", t.NumeroDocumento);
    f.texto(s, u"txtDataProcessamento", dataBoleto(t.hoje()));
    f.texto(s, u"txtNossoNumero", w.nossoNumero);
    // "REAL" is printed for bank 399 under the bank rules and for the unregistered layout; the
    // rest get "R$".
    f.texto(s, u"txtEspecieMoeda", (b399 && p.regrasDoBanco) || p.semRegistro ? QStringLiteral("REAL") : QStringLiteral("R$"));
    f.texto(s, u"txtValorDocumento", valorBoleto(t.ValorDocumento));
    f.texto(s, u"txtSacadoNome", maiusculas(t.Sacado.Nome));
}

// The fields of the payer's receipt and both fichas.
void comuns(Folha& f, Secao s, const TblTitulo& t, const Trabalho& w, const Perfil& p)
{
    // Writes the fields these three sections share, once per section, from the same title and
    // Trabalho, so the copies agree. The bank's exceptions apply only with regrasDoBanco; position
    // and visibility are left to enderecoCedente and linhaDoRecibo.
    const QString b = banco(t);
    const bool regras = p.regrasDoBanco;
    // Bank 409 keeps the payment place as typed in the title; otherwise it is upper-cased.
    f.texto(s, u"txtLocalPagamento", regras && b == u"409" ? t.LocalPagamento : maiusculas(t.LocalPagamento));
    // Bank 001 gets 7 points and the other cases here 8; TBoleto104 and TBoletoSemRegistro keep
    // the size of their tables.
    if (regras || p.layout == Layout::TBoleto021) {
        Element& local = f(s, u"txtLocalPagamento");
        local.font = comTamanho(local.font, regras && b == u"001" ? 7 : 8);
    }
    f.texto(s, u"txtDataVencimento", dataBoleto(t.DataVencimento));
    // The registration ficha prints the 707 suffix and the CNPJ for 637 even in layouts whose
    // profile turns them off elsewhere.
    const bool registro = s == Secao::Registro;
    const bool daycoval = p.daycovalEmTodas || registro;
    const bool cnpj637 = p.cnpj637 || registro;
    f.texto(s, u"txtNomeCedente", nomeCedente(t, daycoval, cnpj637, p.cnpjSempre));
    f.texto(s, u"txtAgenciaCodigoCedente", w.agencia);
    f.texto(s, u"txtDataDocumento", dataBoleto(t.DataDocumento));
    f.texto(s, u"txtNumeroDocumento", t.NumeroDocumento);
    if (p.cip)
        f.texto(s, u"txtCIP", t.Cedente.ContaBancaria.CIP);
    // Here these boxes are blanked and the currency reads "REAL"; the instalment in txtParcela is
    // filled in this branch only.
    if (p.semRegistro) {
        f.texto(s, u"txtEspecieDocumento", {});
        f.texto(s, u"txtAceite", {});
        f.texto(s, u"txtDataProcessamento", {});
        f.texto(s, u"txtUsoBanco", {});
        f.texto(s, u"txtEspecieMoeda", QStringLiteral("REAL"));
        f.texto(s, u"txtCodigoBaixa", {});
        f.texto(s, u"txtParcela", t.Parcela);
    } else {
        f.texto(s, u"txtEspecieDocumento", regras && b == u"399" ? QStringLiteral("PD") : w.especie);
        // Only adSim prints "S"; other values count as not accepted.
        f.texto(s, u"txtAceite", t.AceiteDocumento == adSim ? QStringLiteral("S") : QStringLiteral("N"));
        f.texto(s, u"txtDataProcessamento", dataBoleto(t.hoje()));
        f.texto(s, u"txtUsoBanco", w.uso);
        f.texto(s, u"txtEspecieMoeda", regras && b == u"399" ? QStringLiteral("REAL") : QStringLiteral("R$"));
        // escolherLayout sends bank 399 without registration to TBoletoSemRegistro, so this case
        // arises only when the standard filler is called directly for such a title. Otherwise the
        // box repeats the printed nosso número.
        const bool semBaixa = regras && b == u"399" && t.CobrancaRegistrada == 0;
        f.texto(s, u"txtCodigoBaixa", semBaixa ? QString() : w.nossoNumero);
    }
    f.texto(s, u"txtNossoNumero", w.nossoNumero);
    // Emptied on purpose, so no text from the layout table or an earlier filling remains.
    f.texto(s, u"txtQuantidadeMoeda", {});
    f.texto(s, u"txtValorMoeda", {});
    f.texto(s, u"txtValorDocumento", valorBoleto(t.ValorDocumento));
    f.linhas(s, u"txtInstrucoes", w.instrucoes);
    // For bank 341 without registration, four value boxes and two labels are blanked; the other
    // titles take the branch below.
    if (regras && b == u"341" && t.CobrancaRegistrada == 0) {
        for (const char16_t* n : {u"txtCarteira", u"txtValorDescontoAbatimento", u"txtValorCobrado", u"txtValorMoraMultaB",
                                  u"lblOutrasDeducoes", u"lblOutrosAcrescimos"})
            f.texto(s, QStringView(n), {});
    } else {
        // Compares the carteira after FormatarBoletoDe has had its turn, not the title's raw one.
        // For bank 033 a resulting "101" is printed as "RCR".
        const bool rcr = regras && b == u"033" && w.carteira == u"101";
        f.texto(s, u"txtCarteira", rcr ? QStringLiteral("RCR") : w.carteira);
        f.texto(s, u"txtValorDescontoAbatimento", valorSePositivo(t.DescontoAbatimento));
        f.texto(s, u"txtValorCobrado", valorSePositivo(t.ValorCobrado));
        f.texto(s, u"txtValorMoraMultaB", valorSePositivo(t.ValorOutrosCreditos));
    }
    f.texto(s, u"txtValorDescontoAbatimentoB", {});
    f.texto(s, u"txtValorMoraMulta", {});
    f.texto(s, u"txtSacadoNome", maiusculas(t.Sacado.Nome));
    f.texto(s, u"txtSacadoCPFCGC", inscricao(t.Sacado));
    f.texto(s, u"txtSacadoRuaNumeroComplemento", enderecoSacado1(t));
    f.texto(s, u"txtSacadoCEPBairroCidadeEstado", enderecoSacado2(t));
}

// The typeable line and the bars both come from this title's CodigoBarra(), so the number a person
// types and the one a scanner reads match.
void fichaCompensacaoFinal(Folha& f, TblTitulo& t)
{
    f.texto(Secao::Compensacao, u"txtLinhaDigitavel", t.CodigoBarra().LinhaDigitavel());
    f(Secao::Compensacao, u"imgCodigoBarras").bars = t.CodigoBarra().GetPadraoBarras();
}

// The typeable line heading the payer's receipt, or its title alone.
void linhaDoRecibo(Folha& f, TblTitulo& t)
{
    // Switches between two states of three elements. Each branch sets the same properties as the
    // other, so a report filled earlier for another title carries nothing over. The shown element
    // goes to the top and the hidden one behind.
    Element& linha = f(QStringLiteral("txtLinhaDigitavel"));
    Element& sacado = f(QStringLiteral("lblReciboSacado"));
    Element& pagador = f(QStringLiteral("lblReciboPagador"));
    // The text must be exactly "1"; an empty setting selects the plain title.
    if (t.Cedente.LinhaDigitavelRecibPagador == u"1") {
        linha.text = t.CodigoBarra().LinhaDigitavel();
        linha.visible = true;
        linha.z = kTopo;
        sacado.visible = false;
        sacado.z = kFundo;
        pagador.visible = true;
        pagador.text = QStringLiteral("Recibo Pagador");
    } else {
        linha.text.clear();
        linha.visible = false;
        linha.z = kFundo;
        sacado.visible = true;
        sacado.z = kTopo;
        pagador.text.clear();
        pagador.visible = false;
    }
}

} // namespace

// ---- The fillers --------------------------------------------------------------

void PrepararBoleto(Report& boleto, TblTitulo& t)
{
    // Fixed order: check the number, build the texts, then fill the sections. The texts are
    // computed once and reused, so the sections cannot differ in nosso número or instructions.
    Folha f(boleto);
    const QString b = banco(t);
    // Runs before textosIniciais, which reads the number and its check digit from the title.
    VerificarNossoNumero(t);
    // Bank 399 prints only the beneficiary's code in the agency box.
    Trabalho w = textosIniciais(t, b == u"399", true);
    const QStringList padrao = linhasPadrao(t);
    // For bank 329 the title's own instructions precede the generated lines; for the rest they
    // follow them. The assignment lines are appended last in both cases.
    if (b == u"329")
        w.instrucoes << t.Instrucoes << padrao;
    else
        w.instrucoes << padrao << t.Instrucoes;
    w.instrucoes << linhasCessao(t, true);
    boleto.title = tituloRelatorio(t);
    const Perfil p{.layout = Layout::TBoleto, .regrasDoBanco = true, .daycovalEmTodas = true, .cnpj637 = true};
    entrega(f, t, w, p);
    for (Secao s : {Secao::Recibo, Secao::Registro, Secao::Compensacao}) {
        // Only this ficha is optional in the loop. When skipped, its band is disabled and its
        // elements keep their former contents, which do not print.
        if (s == Secao::Registro && t.ImprimeFichaRegistro == tNao) {
            habilitar(f, s, false);
            continue;
        }
        habilitar(f, s, true);
        caixaDoBanco(f, s, t);
        f.texto(s, u"lblLocalPagamento", legendaLocal(t));
        f.texto(s, u"txtCodigoBanco", codigoDoBanco(t));
        comuns(f, s, t, w, p);
        // comuns has written the name's text; this call places it, with or without the address
        // line.
        enderecoCedente(f, s, t.Cedente.EnderecoCedente);
        f.texto(s, u"lblInstrucoes", legendaInstrucoes(t));
        if (s == Secao::Recibo) {
            linhaDoRecibo(f, t);
            avalista(f, s, t);
        }
        if (s == Secao::Compensacao) {
            avalista(f, s, t);
            fichaCompensacaoFinal(f, t);
        }
    }
}

void PrepararBoleto021(Report& boleto, TblTitulo& t)
{
    // Follows the standard filler without the per-bank rules and without the assignment lines, and
    // adds the key line to each printed section of the loop.
    Folha f(boleto);
    VerificarNossoNumero(t);
    Trabalho w = textosIniciais(t, false, true);
    w.instrucoes << linhasPadrao(t) << t.Instrucoes;
    boleto.title = tituloRelatorio(t);
    // The key lines show this title's key: the bar code is read first.
    t.CodigoBarra();
    // Both switches are off, so the 707 suffix and the CNPJ for 637 appear only on the
    // registration ficha, where comuns turns them on again.
    const Perfil p{.layout = Layout::TBoleto021, .daycovalEmTodas = false, .cnpj637 = false};
    entrega(f, t, w, p);
    for (Secao s : {Secao::Recibo, Secao::Registro, Secao::Compensacao}) {
        if (s == Secao::Registro && t.ImprimeFichaRegistro == tNao) {
            habilitar(f, s, false);
            continue;
        }
        habilitar(f, s, true);
        f.texto(s, u"txtCodigoBanco", codigoSimples(t));
        comuns(f, s, t, w, p);
        // The ficha de compensação gets an empty address on purpose, which selects the placing
        // with the name alone even when the title has one.
        enderecoCedente(f, s, s == Secao::Compensacao ? QString() : t.Cedente.EnderecoCedente);
        f.texto(s, u"lblInstrucoes", legendaInstrucoes(t));
        if (s == Secao::Recibo)
            linhaDoRecibo(f, t);
        // In the receipt the element's name already ends in 1, so it is given in full; the other
        // sections derive theirs through nomeEm.
        const QString chave = s == Secao::Recibo ? QStringLiteral("txtChaveASBACE1") : nomeEm(s, u"txtChaveASBACE");
        f(chave).text = QStringLiteral("CHAVE ASBACE: ") + t.ChaveASBACE;
        if (s != Secao::Registro)
            avalista(f, s, t);
        if (s == Secao::Compensacao)
            fichaCompensacaoFinal(f, t);
    }
}

void PrepararBoleto104(Report& boleto, TblTitulo& t)
{
    // One bank's layout: the name box is emptied in each printed section and the caption is the
    // short one. The code lines are written after the loop, as this layout has a second typeable
    // line.
    Folha f(boleto);
    VerificarNossoNumero(t);
    Trabalho w = textosIniciais(t, false, true);
    w.instrucoes << linhasPadrao(t) << t.Instrucoes << linhasCessao(t, true);
    boleto.title = tituloRelatorio(t);
    const Perfil p{.layout = Layout::TBoleto104, .cip = false};
    entrega(f, t, w, p);
    // entrega sets neither of these two without bank rules. The test mirrors its early return, so
    // a disabled section is left alone.
    if (t.ImprimeComprovanteEntrega != aNao) {
        f.texto(Secao::Entrega, u"txtNomeBanco", {});
        f.texto(Secao::Entrega, u"lblLocalPagamento", QStringLiteral("Local de Pagamento"));
    }
    const bool avalistaResponde = t.Cedente.ContaBancaria.BoletoResponsabilidade == u"S";
    for (Secao s : {Secao::Recibo, Secao::Registro, Secao::Compensacao}) {
        if (s == Secao::Registro && t.ImprimeFichaRegistro == tNao) {
            habilitar(f, s, false);
            continue;
        }
        habilitar(f, s, true);
        f.texto(s, u"txtNomeBanco", {});
        f.texto(s, u"lblLocalPagamento", QStringLiteral("Local de Pagamento"));
        f.texto(s, u"txtCodigoBanco", codigoSimples(t));
        comuns(f, s, t, w, p);
        enderecoCedente(f, s, t.Cedente.EnderecoCedente);
        QString legenda = avalistaResponde ? QStringLiteral("Instruções (Texto de Responsabilidade do Sacador/Avalista)")
                                           : QStringLiteral("Instruções (Texto de Responsabilidade do Beneficiário)");
        // Inserts a full stop before the closing parenthesis, at size - 1, so this one section
        // reads "Sacador/Avalista.)".
        if (avalistaResponde && s == Secao::Registro)
            legenda.insert(legenda.size() - 1, u'.');
        f.texto(s, u"lblInstrucoes", legenda);
        if (s != Secao::Registro)
            avalista(f, s, t);
    }
    // Both typeable lines are filled whatever LinhaDigitavelRecibPagador says, since linhaDoRecibo
    // is not used here.
    const QString linha = t.CodigoBarra().LinhaDigitavel();
    f.texto(Secao::Compensacao, u"txtLinhaDigitavel", linha);
    f(QStringLiteral("txtLinhaDigitavel4")).text = t.CodigoBarra().LinhaDigitavel();
    f(Secao::Compensacao, u"imgCodigoBarras").bars = t.CodigoBarra().GetPadraoBarras();
}

void PrepararBoletoSemRegistro(Report& boleto, TblTitulo& t)
{
    // Builds its texts by hand instead of through textosIniciais: the agency box takes the
    // beneficiary's code alone and no check digit is appended, whatever ImprimirDigitoBoleto says.
    Folha f(boleto);
    Trabalho w;
    w.agencia = t.Cedente.CodigoCedente;
    w.nossoNumero = t.NossoNumero;
    w.carteira = t.Carteira;
    VerificarNossoNumero(t);
    FormatarBoletoDe(t, w.agencia, w.nossoNumero, w.carteira, w.especie, w.uso);
    w.instrucoes << linhasPadrao(t) << t.Instrucoes << linhasCessao(t, false);
    boleto.title = QStringLiteral("Cobrança - ") + t.NumeroDocumento + QStringLiteral(" - ") +
        t.Cedente.ContaBancaria.Banco.Nome() + QStringLiteral(" - Sacado: ") + t.Sacado.Nome;
    // cnpjSempre adds the CNPJ to the name in the three sections comuns fills; the delivery
    // receipt goes without it, because entrega passes false.
    const Perfil p{.layout = Layout::TBoletoSemRegistro, .cnpj637 = false, .cnpjSempre = true, .cip = false, .semRegistro = true};
    const QString hsbc = QStringLiteral("Local de Pagamento (Pagar preferencialmente em agência do HSBC)");
    // Shows the 399 logo at z 1, over the bank-name box at z 0, so the name can stay filled
    // beneath it. The alternative picture is set to a null image and does not print. The two
    // arrays are indexed by the section's value and must keep the order of Secao.
    auto caixaHsbc = [&](Secao s) {
        const char* const hsbcLogo[] = {"imgNomeBancoEntrega", "imgNomeBanco", "imgNomeBanco2", "imgNomeBanco03"};
        const char* const realLogo[] = {"imgNomeBancoEntregaReal", "imgNomeBancoReal", "imgNomeBancoReal2", "imgNomeBancoReal3"};
        f(QString::fromLatin1(hsbcLogo[int(s)])).image = logoBanco(QStringLiteral("399"));
        f(QString::fromLatin1(hsbcLogo[int(s)])).z = 1;
        f(QString::fromLatin1(realLogo[int(s)])).image = QImage();
        f.texto(s, u"txtNomeBanco", t.Cedente.ContaBancaria.Banco.Nome());
        f.texto(s, u"lblLocalPagamento", hsbc);
    };
    entrega(f, t, w, p);
    // Only for a printed delivery receipt, matching the early return in entrega.
    if (t.ImprimeComprovanteEntrega != aNao)
        caixaHsbc(Secao::Entrega);
    for (Secao s : {Secao::Recibo, Secao::Registro, Secao::Compensacao}) {
        if (s == Secao::Registro && t.ImprimeFichaRegistro == tNao) {
            habilitar(f, s, false);
            continue;
        }
        habilitar(f, s, true);
        caixaHsbc(s);
        f.texto(s, u"txtCodigoBanco", codigoSimples(t));
        comuns(f, s, t, w, p);
        f.texto(s, u"lblInstrucoes", legendaInstrucoes(t));
        if (s == Secao::Recibo) {
            f(QStringLiteral("txtCedenteRuaNumeroComplementoBairro")).text = t.Cedente.Endereco.Rua;
            f(QStringLiteral("txtCedenteCEPEstado")).text = t.Cedente.Endereco.Complemento;
        }
        if (s != Secao::Registro)
            avalista(f, s, t);
    }
    // Can stand outside the loop because the ficha de compensação is never skipped.
    fichaCompensacaoFinal(f, t);
}

// The report must have been built for the same layout: the fillers look elements up by name, and
// one the layout lacks throws std::logic_error. The title is taken non-const because the fillers
// pass it on that way.
void preencher(Layout layout, Report& boleto, TblTitulo& titulo)
{
    switch (layout) {
    case Layout::TBoleto: PrepararBoleto(boleto, titulo); return;
    case Layout::TBoleto021: PrepararBoleto021(boleto, titulo); return;
    case Layout::TBoleto104: PrepararBoleto104(boleto, titulo); return;
    case Layout::TBoletoSemRegistro: PrepararBoletoSemRegistro(boleto, titulo); return;
    }
}

// Reads the payer's receipt, whose element carries the base name; comuns gives the same lines to
// the other sections it fills. A report without the element gives an empty list instead of the
// exception Folha would throw.
QStringList instrucoesImpressas(Report& boleto)
{
    Element* e = boleto.element(QStringLiteral("txtInstrucoes"));
    return e ? e->lines : QStringList();
}

// ---- Formats -----------------------------------------------------------------

QString dataBoleto(const QDate& data) { return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// Formats whole centavos with integers only, so no rounding enters. 123456789 gives "1234567",
// then "1234.567", then "1.234.567", and with the remainder "1.234.567,89".
QString valorBoleto(const TblMoeda& valor)
{
    const qint64 c = valor.centavos();
    // Works on the magnitude and puts the sign back at the end: -5 gives "0,05" and then "-0,05",
    // where the sign would be lost in the zero before the comma.
    const quint64 a = quint64(c < 0 ? -c : c);
    QString inteiro = QString::number(a / 100);
    // Inserts from the right, so the positions still to come do not shift; i > 0 keeps a
    // three-digit number from getting a leading point.
    for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
        inteiro.insert(i, u'.');
    // Pads the cents to two digits, so 5 prints as "05".
    const QString texto = inteiro + u',' + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
    return c < 0 ? u'-' + texto : texto;
}

QString reaisBoleto(const TblMoeda& valor) { return QStringLiteral("R$ ") + valorBoleto(valor); }

// Uses a fixed Brazilian locale, so the result does not depend on the machine's settings, and
// accented letters are raised too: "ação" becomes "AÇÃO".
QString maiusculas(const QString& texto)
{
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    return brasil.toUpper(texto);
}

// The registration type chooses label and mask: eleven digits grouped 3-3-3-2 for a person,
// fourteen grouped 2-3-3-4-2 for a company. Other types return the number as stored, without a
// label.
QString inscricao(const TblPessoa& pessoa)
{
    switch (pessoa.TipoInscricao) {
    case tiPessoaFisica: return QStringLiteral("CPF: ") + FormatarMascara(u"!000\\.000\\.000\\-00;0; ", pessoa.NumeroCPFCGC);
    case tiPessoaJuridica:
        return QStringLiteral("CNPJ: ") + FormatarMascara(u"!00\\.000\\.000\\/0000\\-00;0; ", pessoa.NumeroCPFCGC);
    case tiOutro: break;
    }
    return pessoa.NumeroCPFCGC;
}

} // namespace kf::boleto::saida
