// The library's routines on the host's command line (kepra-host rotina): one
// sub-command per routine, one line of answer. The host reaches them through
// the entry ex_rotina of the real library, so what is tested is what ships.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace kf {

struct RespostaRotina {
    int codigo = 2; // 0 answered, 1 false or refused, 2 bad usage
    QString linha;  // the answer (standard output)
    QString erro;   // the refusal or the usage (standard error)
};

// One sub-command: its name, its usage text and what it runs.
struct SubcomandoRotina {
    const char* nome;
    const char* uso;
    std::function<RespostaRotina(const QStringList& argumentos)> executa;
};

// The sub-commands in the order the usage lists them.
const std::vector<SubcomandoRotina>& subcomandosRotina();

// args[0] is the sub-command.
RespostaRotina executaRotina(const QStringList& args);

} // namespace kf
