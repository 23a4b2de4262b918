"""An ion's isotopologues summed by nominal mass, by a plain convolution: the
reference the tests hold the module's patterns against."""


def nominal_sums(counts, isotopes):
    """[(probability, probability-weighted mean mass)] per nominal offset, rising.

    counts: symbol -> atoms; isotopes: symbol -> [(mass, abundance)], lightest first.
    """
    groups = {0: (1.0, 0.0)}  # nominal offset -> (probability, probability x mass)
    for symbol, count in counts.items():
        light = isotopes[symbol][0][0]
        for _ in range(count):
            grown = {}
            for offset, (p, pm) in groups.items():
                for mass, share in isotopes[symbol]:
                    step = offset + round(mass - light)
                    q, qm = grown.get(step, (0.0, 0.0))
                    grown[step] = (q + p * share, qm + (pm + p * mass) * share)
            groups = grown
    return [(p, pm / p) for _, (p, pm) in sorted(groups.items())]
