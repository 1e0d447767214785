// Links the genome-scale services into the program that is built with them (velutra-genome):
// the batch mode finds them through this symbol, which the plain executable lacks.

#include "genometools.h"
#include "htsgenometools.h"

extern "C" GenomeTools *velutraLinkedGenomeTools()
{
    return HtsGenomeTools::instance();
}
