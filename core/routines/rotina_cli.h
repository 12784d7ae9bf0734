// The library's routines on the host's command line (kepra-host rotina): one
// sub-command per routine, one line of answer. The host reaches them through
// the entry ex_rotina of the real library, so what is tested is what ships.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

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

// This folder's sub-commands (the station, scrambler, PDF and amount
// routines), in the order the usage lists them. Layers above add their own
// tables: the library's entry hands executaRotina every table it links.
const std::vector<SubcomandoRotina>& subcomandosRotina();

// Where the host's entry writes: stream 1 the answer line, stream 2 a
// refusal or the usage (UTF-8, each ended by a line break).
using EscreveRotina = void (*)(void* contexto, int fluxo, const char* texto);
// The entry's work: reads the arguments, runs the sub-command, writes its
// lines and answers the exit code. No exception leaves it.
int executaRotinaDoHost(int argc, const char* const* argv, EscreveRotina escreve, void* contexto,
                        const std::vector<const std::vector<SubcomandoRotina>*>& tabelas);

// Runs the sub-command args[0] found in the tables (the first table naming
// it wins); an unknown one is bad usage listing them all.
RespostaRotina executaRotina(const QStringList& args, const std::vector<const std::vector<SubcomandoRotina>*>& tabelas);

} // namespace kf
