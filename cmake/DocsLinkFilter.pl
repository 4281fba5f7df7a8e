#!/usr/bin/perl
# Doxygen's input filter for the READMEs: turns their links to files into links between the
# generated pages. A link to a README becomes a link to its page, a link to a source file that
# the reference holds becomes a link to that file's page, and a link to anything else in the
# repository (a folder, a data file) becomes its text, since the pages do not hold it.
use strict;
use warnings;
use File::Basename qw(dirname);
use File::Spec;
use Cwd qw(abs_path);

my $file = abs_path($ARGV[0]);
my $root = abs_path(dirname(abs_path($0)) . '/..');
my $folder = dirname($file);

sub Target {
    my ($text, $target) = @_;
    return "[$text]($target)" if $target =~ m{^(\w+:|#|@)};
    my ($path) = $target =~ m{^([^#]*)};
    my $resolved = abs_path(File::Spec->catfile($folder, $path));
    return $text if !defined $resolved || index($resolved, "$root/") != 0 || !-f $resolved;
    my $relative = substr($resolved, length($root) + 1);
    if ($relative eq 'README.md') {
        return "[$text](\@ref index)";
    }
    if ($relative =~ m{\.md$}) {
        (my $page = "md_$relative") =~ s{\.md$}{};
        $page =~ s{/}{_}g;
        return "[$text](\@ref $page)";
    }
    if ($relative =~ m{\.(cpp|h)$}) {
        (my $name = $relative) =~ s{^.*/}{};
        return "[$text](\@ref $name)";
    }
    return $text;
}

local $/;
open(my $input, '<', $file) or die "cannot read $file: $!";
my $markdown = <$input>;
close($input);
# Links outside code blocks only: code is shown as written.
my @parts = split(/(```.*?```)/s, $markdown);
for my $part (@parts) {
    next if $part =~ m{^```};
    $part =~ s{(?<!\!)\[([^\]\n]+)\]\(([^)\s]+)\)}{Target($1, $2)}ge;
}
print join('', @parts);
